/*
 * Single-quotes text for the shell, character by character: a'b becomes 'a'\''b'.
 */
#include "translate/shellquote.h"

std::string shellQuote(std::string_view text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  quoted += '\'';
  return quoted;
}
