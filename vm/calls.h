// Handlers of the built-in calls, one per CALL row of vm/opcodes.h.
//
// A handler gets the call instruction's words (its OpArgs extensions
// follow) and the value slots, does the call and stores the result in
// V[ins[1]]. It returns 0, or vmFail(...) to stop the run.
#pragma once

#include <cstdint>

#include "vm/ic.h"

using CallHandler = int (*)(const int32_t* ins, int32_t* V);

#define CALL_HANDLER(name) int call##name(const int32_t* ins, int32_t* V)

#define CALL(name, num, words, id, call, minArgs, maxArgs, handler, arguments, doc) \
  int handler(const int32_t* ins, int32_t* V);
#include "vm/opcodes.h"

// Indexed by opcode; null for the opcodes that are not calls.
inline constexpr CallHandler callHandlers[OpCount] = {
#define OPCODE(name, num, words, operands, effect) nullptr,
#define CALL(name, num, words, id, call, minArgs, maxArgs, handler, arguments, doc) handler,
#include "vm/opcodes.h"
};

// For an opcode 0 to OpCount - 1: whether it starts a call group.
inline constexpr bool isCall(int32_t op) { return callHandlers[op] != nullptr; }

// Words of a call group: the call, then one OpArgs per four more
// arguments beyond the first three.
constexpr int callGroupWords(int argCount) {
  return IcInstrWords * (1 + (argCount > 3) + (argCount > 7));
}

static_assert([] {
  bool ok = true;
#define CALL(name, num, words, id, call, minArgs, maxArgs, handler, arguments, doc)      \
  ok = ok && 0 <= minArgs && minArgs <= maxArgs && maxArgs <= 8 &&                 \
       words == callGroupWords(minArgs) && words == callGroupWords(maxArgs);
#include "vm/opcodes.h"
  return ok;
}(), "a call takes 0 to 8 arguments, and its group has the same words for each count");

// The argument words of a call group: arguments 1 to 3 are ins[2..4],
// 4 to 7 the first OpArgs' operands, 8 the second's first.
inline int32_t callArgWord(const int32_t* ins, int k) {
  return k <= 3 ? ins[1 + k] : k <= 7 ? ins[2 + k] : ins[3 + k];
}
inline int32_t callArg(const int32_t* ins, const int32_t* V, int k) {
  return V[callArgWord(ins, k)];
}
