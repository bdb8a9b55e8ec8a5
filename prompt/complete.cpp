/*
 * Works out a Tab completion from the text and word list alone: the matches are sorted, and what
 * they share beyond the typed word is inserted.
 */
#include "prompt/complete.h"

#include <algorithm>
#include <cctype>

namespace {

// Without the cast, a negative char would be undefined behaviour in isalnum.
bool isWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

}  // namespace

std::string wordBefore(const std::string& before) {
  size_t start = before.size();
  while (start > 0 && isWordChar(before[start - 1])) start--;
  return before.substr(start);
}

Completion complete(const std::string& before, const std::vector<std::string>& words) {
  const std::string word = wordBefore(before);
  if (!word.empty() && std::isdigit(static_cast<unsigned char>(word[0]))) return {};
  std::vector<std::string> matches;
  // An empty word matches every entry.
  for (const std::string& w : words)
    if (w.compare(0, word.size(), word) == 0) matches.push_back(w);
  std::sort(matches.begin(), matches.end());
  matches.erase(std::unique(matches.begin(), matches.end()), matches.end());
  if (matches.empty()) return {};
  size_t common = matches.front().size();
  // For "pr" with print, printf and private, common falls from 5 to 3, inserting "i"; it stays at
  // least word.size(), since each match starts with word.
  for (const std::string& m : matches) {
    size_t n = 0;
    while (n < common && n < m.size() && m[n] == matches.front()[n]) n++;
    common = n;
  }
  Completion c;
  c.insert = matches.front().substr(word.size(), common - word.size());
  if (matches.size() > 1 && c.insert.empty()) c.choices = matches;
  return c;
}
