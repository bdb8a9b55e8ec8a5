// Stopping a run at its next dispatch, at no cost until it is asked for:
// while a run goes on, its prepared code is published here, and an
// interrupt rewrites the handler of every instruction in it to the
// executor's "interrupted" handler. The next dispatch, whichever
// instruction it is, then stops the run with
// "runtime error : interrupted (line N)".
#pragma once

#include <cstdint>

#include "vm/prepare.h"

// Stops the run that goes on, if any, at its next dispatch. Raise the
// runtime's flag too (vInterrupt), so that a call that waits returns. Safe
// in a signal handler and from any thread.
void execInterrupt();

// For the executor: code holds instrs prepared instructions; stop is the
// handler that stops. An interrupt already raised (vInterrupted) stops the
// run at once.
void interruptArm(Instr* code, int32_t instrs, const void* stop);
// Before the prepared code is used for anything else: returns when no
// interrupt is rewriting it any more.
void interruptDisarm();

// True from a run's start to its end, its waits included: what a host
// that shows whether a program runs asks.
bool interruptArmed();

// The executor's loads of a handler, which an interrupt may rewrite
// meanwhile: whole words, relaxed (a plain load on the hardware, but one
// the compiler may not keep in a register across a loop).
inline const void* handlerOf(const Instr* in) { return __atomic_load_n(&in->handler, __ATOMIC_RELAXED); }
