// The executor: runs the ic from word 0 until OpEnd.
#pragma once

#include <cstdint>

// Runs the program in icBuf (icCount words). startClock is the vClockMs()
// reading taken before compiling, for OpTime. Returns 0 when OpEnd was
// reached, 1 after a runtime error, whose line has been printed.
int exec(int32_t startClock);

// Whether runs of instructions are fused into one handler (vm/fused.h);
// on unless a test compares the plain executor with the fused one.
extern bool execFuse;

// The startClock of the run going on, for vPrintTime.
extern int32_t execStartClock;
