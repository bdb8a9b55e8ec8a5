/*
 * Appends instructions at icCount and hands out temporaries and labels, whose bookkeeping
 * emitReset clears before each compilation. A label is a token whose value placeLabel sets to the
 * current ic position, so a jump can name it before it is placed.
 */
#include "compiler/emit.h"

#include <cstdio>

#include "compiler/tokens.h"
#include "vm/ic.h"

int32_t emitLine;

namespace {
constexpr int TmpCount = TkT9 - TkT0 + 1;
bool tmpUsed[TmpCount];
int32_t labelCounter;
}  // namespace

void emitReset() {
  icCount = 0;
  labelCounter = 0;
  for (bool& u : tmpUsed) u = false;
}

void putIc(int32_t op, int32_t a, int32_t b, int32_t c, int32_t d) {
  int32_t* w = &icBuf[icCount];
  w[0] = op;
  w[1] = a;
  w[2] = b;
  w[3] = c;
  w[4] = d;
  icLine[icCount / IcInstrWords] = emitLine;
  icCount += IcInstrWords;
  // An icCount equal to IcWords already fails, so no later call starts writing at the buffer's
  // end.
  if (icCount > IcWords - 1) compileFatal("ic buffer full");
}

int32_t tmpAlloc() {
  for (int i = 0; i < TmpCount; i++) {
    if (!tmpUsed[i]) {
      tmpUsed[i] = true;
      return TkT0 + i;
    }
  }
  std::printf("tmpAlloc: error\n");
  return -1;
}

void tmpFree(int32_t code) {
  if (code >= TkT0 && code <= TkT9) tmpUsed[code - TkT0] = false;
}

int32_t newLabel() {
  char name[16];
  std::snprintf(name, sizeof name, "_l%d", labelCounter++);
  return internToken(name);
}

void placeLabel(int32_t label) { tokenVal[label] = icCount; }
