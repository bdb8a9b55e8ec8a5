// Handlers of the built-in call opcodes (36 to 61).
//
// A handler gets the call instruction's words (its OpArgs extensions
// follow) and the value slots, does the call and stores the result in
// V[ins[1]]. It returns 0, or vmFail(...) to stop the run.
#pragma once

#include <cstdint>

#include "vm/ic.h"

using CallHandler = int (*)(const int32_t* ins, int32_t* V);

// Indexed by opcode; null for the opcodes that are not calls.
extern const CallHandler callHandlers[OpCount];

// The argument words of a call group: arguments 1 to 3 are ins[2..4],
// 4 to 7 the first OpArgs' operands, 8 the second's first.
inline int32_t callArgWord(const int32_t* ins, int k) {
  return k <= 3 ? ins[1 + k] : k <= 7 ? ins[2 + k] : ins[3 + k];
}
inline int32_t callArg(const int32_t* ins, const int32_t* V, int k) {
  return V[callArgWord(ins, k)];
}

#define CALL_HANDLER(name) int call##name(const int32_t* ins, int32_t* V)
// Math and utilities (calls_math.cpp).
CALL_HANDLER(Ff16Sqrt);
CALL_HANDLER(Ff16Sin);
CALL_HANDLER(Ff16Cos);
CALL_HANDLER(Mul64Shr);
CALL_HANDLER(ArgMaxLstInt);
CALL_HANDLER(UpdateMinMax);
CALL_HANDLER(SwapTmp);
CALL_HANDLER(Rnd);
CALL_HANDLER(ArgMaxRndInt);
// Windows, drawing, glyphs and colours (calls_window.cpp).
CALL_HANDLER(OpenWin);
CALL_HANDLER(Rgb8);
CALL_HANDLER(WinCol16);
CALL_HANDLER(SetPix);
CALL_HANDLER(FillRect);
CALL_HANDLER(SetMode);
CALL_HANDLER(DrawLine);
CALL_HANDLER(FillOvalCent);
CALL_HANDLER(Wait);
CALL_HANDLER(WinIsClose);
CALL_HANDLER(OpenWinEx);
CALL_HANDLER(EchBox);
CALL_HANDLER(Ech);
CALL_HANDLER(GetEch);
// Keys, the mouse and text (calls_input.cpp).
CALL_HANDLER(Inkey);
CALL_HANDLER(KeyDown);
CALL_HANDLER(MouseX);
CALL_HANDLER(MouseY);
CALL_HANDLER(MouseBtn);
CALL_HANDLER(MouseClick);
CALL_HANDLER(DrawText);
// Music (calls_music.cpp).
CALL_HANDLER(OpenPlay16);
CALL_HANDLER(PlayMml);
CALL_HANDLER(PlayRun);
