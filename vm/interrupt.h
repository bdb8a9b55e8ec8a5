// Stopping a run at its next dispatch, at no cost until it is asked for:
// while a run goes on, its prepared code is published here, and an
// interrupt rewrites the handler word of every instruction in it to the
// executor's "interrupted" handler. The next dispatch, whichever
// instruction it is, then stops the run with
// "runtime error : interrupted (line N)".
#pragma once

#include <cstdint>

// Stops the run that goes on, if any, at its next dispatch. Raise the
// runtime's flag too (vInterrupt), so that a call that waits returns. Safe
// in a signal handler and from any thread.
void execInterrupt();

// For the executor: code holds instrs prepared instructions of five words;
// stopWord is the handler word that stops. An interrupt already raised
// (vInterrupted) stops the run at once.
void interruptArm(int32_t* code, int32_t instrs, int32_t stopWord);
// Before the prepared code is used for anything else: returns when no
// interrupt is rewriting it any more.
void interruptDisarm();

// The executor's loads of a handler word, which an interrupt may rewrite
// meanwhile: whole words, relaxed (a plain load on the hardware).
inline int32_t handlerWord(const int32_t* in) { return __atomic_load_n(in, __ATOMIC_RELAXED); }
