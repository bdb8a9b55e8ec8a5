// The executor's prepared copy of the ic: checked once before a run, so
// that the loop needs no checks beyond what a program can break at run
// time, and laid out for dispatch.
#pragma once

#include <cstdint>

#include "vm/fused.h"
#include "vm/ic.h"

// What runs at an instruction: its opcode's handler, an internal one, or
// the handler of a run of instructions from vm/fused.h.
// clang-format off
enum HandlerId : uint16_t {
#define OPCODE(name, num, words, operands, effect) H##name = num,
#include "vm/opcodes.h"
#undef OPCODE
  HBadOp,    // an opcode that must not run, or an operand that names no token
  HBadJump,  // a jump whose target is no instruction of this program
  // the twins of the handlers that may jump back to their start
#define SELF_moves(name)
#define SELF_calls(name)
#define SELF_jumps(name) H##name##Self,
#define STEP(kind, op, inputs, dest) SELF_##kind(op)
  VESK_STEPS(STEP)
#undef STEP
#define FUSE(kind, name, ...) H##name, SELF_##kind(name)
  VESK_FUSED(FUSE)
#undef FUSE
#undef SELF_moves
#undef SELF_calls
#undef SELF_jumps
  HandlerCount
};
// clang-format on
static_assert(int{HBadOp} == int{OpCount}, "the internal handlers follow the opcodes");

// The inputs of vm/fused.h as numbers, for the tables of runs: 1 to 4 name
// op1 to op4, -1 - k the value that step k of a run wrote, P(k, x) is
// x + Span (k + 1) and K(x) is x + Invariant. VESK_INPUT(k, x) is the
// number of input x.
namespace letters {
constexpr int8_t none = 0, a = 1, b = 2, c = 3, d = 4, R0 = -1, R1 = -2, R2 = -3, R3 = -4;
constexpr int8_t Span = 8, Invariant = 64;
constexpr int8_t P(int k, int8_t x) {
  return static_cast<int8_t>(x + Span * (k + 1));
}
constexpr int8_t K(int8_t x) {
  return static_cast<int8_t>(x + Invariant);
}
}  // namespace letters
#define VESK_INPUT(k, x)           \
  [] {                             \
    using namespace letters;       \
    return static_cast<int8_t>(x); \
  }()

// The operand an input names (0 for the value of a step), the step a twin
// carries it from (-1 for none), and whether a twin reads it once.
constexpr int8_t ownOperand(int8_t in) {
  return in > 0 ? in % letters::Span : 0;
}
constexpr int carriedFrom(int8_t in) {
  return in > letters::Span && in < letters::Invariant ? in / letters::Span - 1 : -1;
}
constexpr bool invariant(int8_t in) {
  return in > letters::Invariant;
}

// One prepared instruction: the address of its handler (the executor's
// label), the operands as in the ic, and for a jump the instruction it
// goes to, with b the number of tests whose outcome is known on the way
// there that it passes over and that jump (0 in the plain executor); for a
// built-in
// call, its words in the ic (its OpArgs follow).
struct Instr {
  const void* handler;
  int32_t a, b, c, d;
  union {
    const Instr* target;
    const int32_t* words;
  };
};
// 32 bytes on a 64-bit host (a shift, not a multiply); 24 in the web
// build, whose pointers are 32 bits.
static_assert(sizeof(Instr) == 2 * sizeof(void*) + 4 * sizeof(int32_t),
              "an instruction is two pointers and four operands");

// Copies the ic (icBuf, icCount words) into code and ids: the operands and
// jump targets into code, into ids[i] the handler of instruction i. With
// fuse, a jump that lands on tests whose outcome is known on every way to
// it goes on to where they send it, an instruction that starts a run of
// vm/fused.h gets the run's handler where that saves dispatches and the
// run's inputs hold, and a handler whose jump goes back to its own start
// its twin. Returns the number of instructions, the OpEnd last included
// (one is added when the ic has none).
int32_t prepare(Instr* code, uint16_t* ids, bool fuse);
