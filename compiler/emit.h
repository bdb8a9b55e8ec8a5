// Appending to the ic buffer, the ten temporaries and generated labels.
#pragma once

#include <cstdint>

// Source line recorded in icLine for every instruction appended.
extern int32_t emitLine;

// Starts a compilation: empty ic, all temporaries free, label counter 0.
void emitReset();

// Appends one instruction. Ends the process with "ic buffer full" when the
// ic count passes word 9,999.
void putIc(int32_t op, int32_t a, int32_t b, int32_t c, int32_t d);

// The lowest free temporary (_t0 to _t9), now in use; -1 after printing
// "tmpAlloc: error" when all ten are held.
int32_t tmpAlloc();
// Frees code if it is a temporary; any other code is ignored.
void tmpFree(int32_t code);

// The label token "_l<n>" for the next n.
int32_t newLabel();
// Places label in front of the next instruction.
void placeLabel(int32_t label);
