// The built-in calls as the compiler sees them: one template per CALL row
// of vm/opcodes.h and argument count, "vRnd(%2)", with its pattern ID,
// argument count and opcode, in ascending ID (the order compileExpr tries
// them at every operand).
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "compiler/templates.h"
#include "vm/ic.h"

struct Builtin {
  int id;
  char text[64];
  int argCount;
  Opcode opcode;
};

namespace builtins_detail {

struct Row {
  Opcode opcode;
  int id;
  std::string_view call;
  int minArgs, maxArgs;
};

constexpr Row rows[] = {
#define CALL(name, num, words, id, call, minArgs, maxArgs, handler, arguments, doc) \
  {Op##name, id, call, minArgs, maxArgs},
#include "vm/opcodes.h"
};

constexpr int count() {
  int n = 0;
  for (const Row& r : rows) n += r.maxArgs - r.minArgs + 1;
  return n;
}

// "call(%2, %4, ...)": argument k is the stretch in slots 2k and 2k + 1.
// False when the text does not fit.
constexpr bool writeTemplate(char (&out)[64], std::string_view call, int argCount) {
  constexpr std::string_view marks[] = {"%2", "%4", "%6", "%8", "%10", "%12", "%14", "%16"};
  size_t at = 0;
  bool fits = true;
  auto put = [&](std::string_view s) {
    for (char c : s) {
      if (at + 1 < sizeof out)
        out[at++] = c;
      else
        fits = false;
    }
  };
  put(call);
  put("(");
  for (int k = 0; k < argCount; k++) {
    if (k > 0) put(", ");
    put(marks[k]);
  }
  put(")");
  out[at] = 0;
  return fits;
}

struct Table {
  std::array<Builtin, count()> b{};
  bool fits = true;
};

constexpr Table make() {
  Table t;
  int n = 0;
  for (const Row& r : rows) {
    for (int a = r.minArgs; a <= r.maxArgs; a++, n++) {
      t.b[n].id = r.id + (a - r.minArgs);
      t.fits = writeTemplate(t.b[n].text, r.call, a) && t.fits;
      t.b[n].argCount = a;
      t.b[n].opcode = r.opcode;
    }
  }
  std::sort(t.b.begin(), t.b.end(), [](const Builtin& x, const Builtin& y) { return x.id < y.id; });
  return t;
}

inline constexpr Table table = make();
static_assert(table.fits, "a call's template fits Builtin::text");

}  // namespace builtins_detail

inline constexpr auto builtins = builtins_detail::table.b;

static_assert([] {
  int prev = -1;
  for (const Builtin& b : builtins) {
    if (b.id <= prev || b.id >= PatternSlots || templateTexts[b.id] != nullptr) return false;
    prev = b.id;
  }
  return true;
}(), "every call template has a pattern ID of its own");
