/*
 * Expands the CALL rows of vm/opcodes.h into a constant table and answers every query by scanning
 * it from the start. Several rows may share a name, so lookups by name run on past the first match
 * to merge, pick or join them.
 */
#include "compiler/call_docs.h"

#include <algorithm>

#include "compiler/near_names.h"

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
  // The row separates argument names by single blanks: "x y" comes out as "(x, y)".
  for (char c : r.arguments) s += c == ' ' ? std::string(", ") : std::string(1, c);
  return s + ')';
}

const CallRow* widest(std::string_view name) {
  const CallRow* best = nullptr;
  for (const CallRow& r : rows)
    if (r.name == name && (!best || r.maxArgs > best->maxArgs)) best = &r;
  return best;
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
    // The first match overwrites whatever the caller passed in; later ones only widen it, so rows
    // 1..1 and 2..4 give 1 and 4. Without a match both stay untouched.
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
  std::string found;
  size_t best = 0;
  for (const CallRow& r : rows) {
    if (!isNearName(name, r.name)) continue;
    size_t d = nameDistance(name, r.name);
    // The strict comparison leaves a tie with the earlier row.
    if (found.empty() || d < best) {
      best = d;
      found = r.name;
    }
  }
  return found;
}
