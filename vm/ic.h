// The internal code (ic): a flat buffer of five-word instructions, written by
// the compiler and run by the executor.
#pragma once

#include <cstdint>

enum Opcode : int32_t {
#define OPCODE(name, num, words, operands, effect) Op##name = num,
#include "vm/opcodes.h"
  OpCount
};

namespace opcode_check {
constexpr int32_t numbers[] = {
#define OPCODE(name, num, words, operands, effect) num,
#include "vm/opcodes.h"
};
constexpr bool inOrder() {
  if (sizeof numbers / sizeof numbers[0] != OpCount) return false;
  for (int32_t i = 0; i < OpCount; i++)
    if (numbers[i] != i) return false;
  return true;
}
}  // namespace opcode_check
static_assert(opcode_check::inOrder(), "opcode rows are numbered 0, 1, 2, ... in their order");
static_assert(OpInput == 65, "the 32-bit target's opcodes are 0 to 65; new calls follow from 66");
// Relations the compiler computes with.
static_assert(OpCeq == 4 - 3 && OpCgt == 9 - 3, "comparisons are token code - 3");
static_assert(OpAdd == 16 - 9 && OpShr == 23 - 9, "arithmetic is token code - 9");
static_assert(OpJeq == 18 && OpJgt == 18 + 5, "jumps are 18 + comparison index");
static_assert((OpJeq ^ 1) == OpJne && (OpJlt ^ 1) == OpJge && (OpJle ^ 1) == OpJgt,
              "a jump and its negation differ in the lowest bit");

// clang-format off
constexpr int IcWords = 10000;       // words in the ic buffer
constexpr int IcInstrWords = 5;      // words per instruction
constexpr int IcMaxInstrs = IcWords / IcInstrWords;
// clang-format on

// The buffer, rewritten from word 0 by every compilation.
extern int32_t icBuf[IcWords];
// Where the next instruction goes (a word index, a multiple of 5).
extern int32_t icCount;
// Source line of the statement that emitted each instruction; 0 = unknown.
extern int32_t icLine[IcMaxInstrs];

// Name of an opcode ("OpCpy"), or null for a number that is none.
const char* opcodeName(int32_t op);
// Length in words of the instruction group that starts with this opcode.
int opcodeWords(int32_t op);

// Words of a jump (OpGoto to OpLoop): the label's token, and the target
// that compile resolves from the label's value.
enum JumpWord : int { JumpLabel = 1, JumpTarget = 2 };
