// The internal code (ic): a flat buffer of five-word instructions, written by
// the compiler and run by the executor.
#pragma once

#include <cstdint>
#include <string_view>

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
// Words of an OpArrInit that are numbers: the constant block's handle and
// the count of its values.
enum ArrInitWord : int { ArrInitBlock = 2, ArrInitCount = 3 };

// The operand kinds that the OPCODE rows of vm/opcodes.h name. A token
// word names a value slot, and prepare refuses one that names no token; a
// number word is the number itself (a jump's target, an initialiser's
// block handle and count), which the disassembler shows as such. A row
// naming a kind in neither list fails to compile; a call's operands are
// tokens.
namespace operand_kinds {
constexpr std::string_view tokens[] = {"dst", "src",   "a",     "b",     "var",   "label",
                                       "arr", "index", "value", "count", "limit", "arg"};
constexpr std::string_view numbers[] = {"target", "block", "number"};

template <std::size_t N>
constexpr bool listed(const std::string_view (&kinds)[N], std::string_view word) {
  for (std::string_view k : kinds)
    if (k == word) return true;
  return false;
}

// Bit k set: operand k of the opcode is a number; bit 0: a kind is unknown.
constexpr auto masks = [] {
  struct {
    uint8_t m[OpCount] = {};
  } t;
  auto set = [&t](int32_t op, std::string_view operands) {
    int k = 1;
    while (!operands.empty()) {
      std::string_view word = operands.substr(0, operands.find(' '));
      operands.remove_prefix(word.size() < operands.size() ? word.size() + 1 : word.size());
      if (listed(numbers, word))
        t.m[op] |= uint8_t(1u << k);
      else if (!listed(tokens, word) || k >= 5)
        t.m[op] |= 1;
      k++;
    }
  };
#define OPCODE(name, num, words, operands, effect) set(num, operands);
#define CALL(name, num, words, id, call, minArgs, maxArgs, handler, arguments, doc)
#include "vm/opcodes.h"
  return t;
}();
constexpr bool known() {
  for (uint8_t m : masks.m)
    if (m & 1) return false;
  return true;
}
}  // namespace operand_kinds
static_assert(operand_kinds::known(),
              "every operand of an OPCODE row is a kind of vm/ic.h's operand_kinds");

// Whether operand k (1 to 4) of an instruction op holds a number, not a token.
constexpr bool isNumberOperand(int32_t op, int k) {
  return op >= 0 && op < OpCount && (operand_kinds::masks.m[op] >> k & 1);
}
static_assert(isNumberOperand(OpGoto, JumpTarget) && isNumberOperand(OpLoop, JumpTarget) &&
                  !isNumberOperand(OpGoto, JumpLabel) && isNumberOperand(OpArrInit, ArrInitBlock) &&
                  isNumberOperand(OpArrInit, ArrInitCount),
              "the rows' number operands are the words of JumpWord and ArrInitWord");
