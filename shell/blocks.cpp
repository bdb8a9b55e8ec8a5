/*
 * Adds one for each opener and subtracts one for each closer in a single pass, whatever their
 * kinds.
 */
#include "shell/blocks.h"

bool leavesOpen(const std::string& text) {
  int open = 0;
  for (size_t i = 0; i < text.size(); i++) {
    char c = text[i];
    if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
      while (i < text.size() && text[i] != '\n') i++;
    } else if (c == '"' || c == '\'') {
      // up to the same quote, or before a control or non-ASCII byte
      size_t j = i + 1;
      while (j < text.size() && text[j] != c && static_cast<unsigned char>(text[j]) >= 0x20 &&
             static_cast<unsigned char>(text[j]) < 0x80)
        j++;
      // Without a closing quote, the byte that stopped the scan is read next as ordinary text.
      i = j < text.size() && text[j] == c ? j : j - 1;
    } else if (c == '{' || c == '(' || c == '[') {
      open++;
    } else if (c == '}' || c == ')' || c == ']') {
      open--;
    }
  }
  return open > 0;
}
