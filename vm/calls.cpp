/*
 * Builds the opcode-to-handler array at compile time: makeTable places handlers by opcode, and
 * callHandlers then copies them out in the row order of vm/opcodes.h.
 */
#include "vm/calls.h"

namespace {
constexpr auto makeTable() {
  struct Table {
    // Entries start null, so an opcode with no assignment below has no handler here.
    CallHandler h[OpCount] = {};
  } t;
  // Assignment order is free, but a repeated opcode would silently replace the earlier handler.
  t.h[OpOpenWin] = callOpenWin;
  t.h[OpSetPix] = callSetPix;
  t.h[OpRgb8] = callRgb8;
  t.h[OpFillRect] = callFillRect;
  t.h[OpSetMode] = callSetMode;
  t.h[OpDrawLine] = callDrawLine;
  t.h[OpFillOvalCent] = callFillOvalCent;
  t.h[OpWait] = callWait;
  t.h[OpFf16Sqrt] = callFf16Sqrt;
  t.h[OpFf16Sin] = callFf16Sin;
  t.h[OpFf16Cos] = callFf16Cos;
  t.h[OpWinIsClose] = callWinIsClose;
  t.h[OpMul64Shr] = callMul64Shr;
  t.h[OpArgMaxLstInt] = callArgMaxLstInt;
  t.h[OpWinCol16] = callWinCol16;
  t.h[OpUpdateMinMax] = callUpdateMinMax;
  t.h[OpSwapTmp] = callSwapTmp;
  t.h[OpOpenWinEx] = callOpenWinEx;
  t.h[OpEchBox] = callEchBox;
  t.h[OpEch] = callEch;
  t.h[OpRnd] = callRnd;
  t.h[OpGetEch] = callGetEch;
  t.h[OpArgMaxRndInt] = callArgMaxRndInt;
  t.h[OpOpenPlay16] = callOpenPlay16;
  t.h[OpPlayMml] = callPlayMml;
  t.h[OpPlayRun] = callPlayRun;
  t.h[OpInkey] = callInkey;
  t.h[OpKeyDown] = callKeyDown;
  t.h[OpMouseX] = callMouseX;
  t.h[OpMouseY] = callMouseY;
  t.h[OpMouseBtn] = callMouseBtn;
  t.h[OpMouseClick] = callMouseClick;
  t.h[OpDrawText] = callDrawText;
  return t;
}
// Constant evaluation turns an index outside the array into a build error.
constexpr auto table = makeTable();
}  // namespace

// Position follows the row, not num, so indexing by opcode needs rows numbered upward from 0
// without gaps.
const CallHandler callHandlers[OpCount] = {
#define OPCODE(name, num, words, operands, effect) table.h[num],
#include "vm/opcodes.h"
#undef OPCODE
};
