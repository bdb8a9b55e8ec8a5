#include "compiler/call_docs.h"

#include <algorithm>
#include <cctype>

namespace {

struct CallRow {
  std::string_view name;
  int minArgs, maxArgs;
  std::string_view arguments, doc;
};

constexpr CallRow rows[] = {
#define CALL(name, num, words, id, call, minArgs, maxArgs, handler, arguments, doc) \
  {call, minArgs, maxArgs, arguments, doc},
#include "vm/opcodes.h"
};

std::string signature(const CallRow& r) {
  std::string s(r.name);
  s += '(';
  for (char c : r.arguments) s += c == ' ' ? std::string(", ") : std::string(1, c);
  return s + ')';
}

const CallRow* widest(std::string_view name) {
  const CallRow* best = nullptr;
  for (const CallRow& r : rows)
    if (r.name == name && (!best || r.maxArgs > best->maxArgs)) best = &r;
  return best;
}

char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// Edits (insert, delete, replace, swap of neighbours) from a to b, letters
// compared without case.
size_t distance(std::string_view a, std::string_view b) {
  std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
  for (size_t i = 0; i <= a.size(); i++) d[i][0] = i;
  for (size_t j = 0; j <= b.size(); j++) d[0][j] = j;
  for (size_t i = 1; i <= a.size(); i++) {
    for (size_t j = 1; j <= b.size(); j++) {
      size_t cost = lower(a[i - 1]) != lower(b[j - 1]);
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
      if (i > 1 && j > 1 && lower(a[i - 1]) == lower(b[j - 2]) && lower(a[i - 2]) == lower(b[j - 1]))
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  }
  return d[a.size()][b.size()];
}

}  // namespace

std::vector<std::string> callNames() {
  std::vector<std::string> names;
  for (const CallRow& r : rows)
    if (std::find(names.begin(), names.end(), r.name) == names.end()) names.emplace_back(r.name);
  return names;
}

bool callArgCounts(std::string_view name, int& lo, int& hi) {
  bool found = false;
  for (const CallRow& r : rows) {
    if (r.name != name) continue;
    lo = found && lo < r.minArgs ? lo : r.minArgs;
    hi = found && hi > r.maxArgs ? hi : r.maxArgs;
    found = true;
  }
  return found;
}

std::string callSignature(std::string_view name) {
  const CallRow* r = widest(name);
  return r ? signature(*r) : "";
}

std::string callHelp(std::string_view name) {
  std::string help;
  for (const CallRow& r : rows)
    if (r.name == name) help += signature(r) + "  " + std::string(r.doc) + "\n";
  return help;
}

std::string nearestCall(std::string_view name) {
  // One edit in a short name, two in a longer one: further is a guess.
  size_t allowed = name.size() < 6 ? 1 : 2, best = allowed + 1;
  std::string found;
  for (const CallRow& r : rows) {
    size_t d = distance(name, r.name);
    if (d < best && r.name != name) {
      best = d;
      found = r.name;
    }
  }
  return found;
}
