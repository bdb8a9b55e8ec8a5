// The built-in calls: template, argument count and opcode, tried in this
// order (ascending ID) at every operand.
#pragma once

#include <cstdint>

#include "compiler/templates.h"
#include "vm/ic.h"

struct Builtin {
  int id;
  const char* text;
  int argCount;
  Opcode opcode;
};

inline constexpr Builtin builtins[] = {
    {200, "printf(%2)", 1, OpPrintf},
    {201, "printf(%2, %4)", 2, OpPrintf},
    {202, "printf(%2, %4, %6)", 3, OpPrintf},
    {203, "printf(%2, %4, %6, %8)", 4, OpPrintf5},
    {204, "printf(%2, %4, %6, %8, %10)", 5, OpPrintf5},
    {210, "vOpenWin(%2, %4, %6)", 3, OpOpenWin},
    {211, "vSetPix(%2, %4, %6, %8)", 4, OpSetPix},
    {212, "vRgb8(%2, %4, %6)", 3, OpRgb8},
    {213, "vFillRect(%2, %4, %6, %8, %10, %12)", 6, OpFillRect},
    {214, "vSetMode(%2, %4)", 2, OpSetMode},
    {215, "vDrawLine(%2, %4, %6, %8, %10, %12)", 6, OpDrawLine},
    {216, "vFillOvalCent(%2, %4, %6, %8, %10, %12)", 6, OpFillOvalCent},
    {217, "vWait(%2)", 1, OpWait},
    {218, "vFf16Sqrt(%2)", 1, OpFf16Sqrt},
    {219, "vFf16Sin(%2)", 1, OpFf16Sin},
    {220, "vFf16Cos(%2)", 1, OpFf16Cos},
    {221, "VWin_isClose(%2)", 1, OpWinIsClose},
    {222, "vMul64Shr(%2, %4, %6)", 3, OpMul64Shr},
    {223, "vArgMaxLstInt(%2, %4, %6)", 3, OpArgMaxLstInt},
    {224, "VWin_col16(%2)", 1, OpWinCol16},
    {225, "VUpdateMinMax(%2, %4, %6)", 3, OpUpdateMinMax},
    {226, "VSwapTmp(%2, %4, %6)", 3, OpSwapTmp},
    {227, "vEchBox(%2, %4, %6, %8, %10, %12, %14, %16)", 8, OpEchBox},
    {228, "vEch(%2, %4, %6, %8, %10, %12)", 6, OpEch},
    {229, "vRnd(%2)", 1, OpRnd},
    {230, "vGetEch(%2, %4, %6)", 3, OpGetEch},
    {231, "vArgMaxRndInt(%2, %4, %6)", 3, OpArgMaxRndInt},
    {232, "vOpenWinEx(%2, %4, %6)", 3, OpOpenWinEx},
    {233, "vOpenPlay16(%2)", 1, OpOpenPlay16},
    {234, "VPlay_mml(%2, %4, %6)", 3, OpPlayMml},
    {235, "VPlay_run(%2)", 1, OpPlayRun},
    {236, "vPrintTime()", 0, OpTime},
    {237, "vInput(%2)", 1, OpInput},
    {238, "vInkey(%2)", 1, OpInkey},
    {239, "vKeyDown(%2, %4)", 2, OpKeyDown},
    {240, "vMouseX(%2)", 1, OpMouseX},
    {241, "vMouseY(%2)", 1, OpMouseY},
    {242, "vMouseBtn(%2)", 1, OpMouseBtn},
    {243, "vMouseClick(%2)", 1, OpMouseClick},
    {244, "vDrawText(%2, %4, %6, %8, %10)", 5, OpDrawText},
};

// Words of the call group: the call, then one OpArgs per four more
// arguments beyond the first three.
constexpr int callGroupWords(int argCount) {
  return IcInstrWords * (1 + (argCount > 3) + (argCount > 7));
}

namespace builtins_check {
constexpr int opWords[] = {
#define OPCODE(name, num, words, operands, effect) words,
#include "vm/opcodes.h"
#undef OPCODE
};
constexpr bool consistent() {
  int prev = -1;
  for (const Builtin& b : builtins) {
    if (b.id <= prev || templateTexts[b.id] != nullptr) return false;
    if (b.argCount > 8 || opWords[b.opcode] != callGroupWords(b.argCount)) return false;
    prev = b.id;
  }
  return true;
}
static_assert(consistent(), "built-ins: ascending IDs of their own, group lengths as the opcodes'");
}  // namespace builtins_check
