/*
 * Fills a table of edit distances between prefixes of two names, then holds its last cell against
 * a small limit.
 */
#include "compiler/near_names.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace {

// tolower is undefined for negative values, which a plain char can hold.
char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

}  // namespace

size_t nameDistance(std::string_view a, std::string_view b) {
  std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
  for (size_t i = 0; i <= a.size(); i++) d[i][0] = i;
  for (size_t j = 0; j <= b.size(); j++) d[0][j] = j;
  for (size_t i = 1; i <= a.size(); i++) {
    for (size_t j = 1; j <= b.size(); j++) {
      size_t cost = lower(a[i - 1]) != lower(b[j - 1]);
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
      // A swap costs 1 instead of two changes: pirnt to print is 1.
      if (i > 1 && j > 1 && lower(a[i - 1]) == lower(b[j - 2]) && lower(a[i - 2]) == lower(b[j - 1]))
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  }
  return d[a.size()][b.size()];
}

bool isNearName(std::string_view a, std::string_view b) {
  // The limit follows a alone: abcde to abcdefg (2 edits) fails, the reverse passes.
  return a != b && nameDistance(a, b) <= (a.size() < 6 ? 1u : 2u);
}
