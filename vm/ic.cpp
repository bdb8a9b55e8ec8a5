/*
 * Defines the ic buffers and answers opcode name and length lookups from one table indexed by
 * opcode number.
 */
#include "vm/ic.h"

int32_t icBuf[IcWords];
int32_t icCount;
int32_t icLine[IcMaxInstrs];

namespace {
struct OpInfo {
  const char* name;
  int words;
};
constexpr OpInfo opInfo[] = {
#define OPCODE(name, num, words, operands, effect) {"Op" #name, words},
#include "vm/opcodes.h"
};
static_assert(sizeof opInfo / sizeof opInfo[0] == OpCount);
}  // namespace

const char* opcodeName(int32_t op) {
  return op >= 0 && op < OpCount ? opInfo[op].name : nullptr;
}

// An unknown number yields 5, the length of one instruction.
int opcodeWords(int32_t op) {
  return op >= 0 && op < OpCount ? opInfo[op].words : IcInstrWords;
}
