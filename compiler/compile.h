// The compiler's entry: a program text into the ic buffer.
#pragma once

#include <cstdint>

// Starts the compiler once per process, before the first compile: the fixed
// tokens get codes 1 to 43 and token 0 the empty text. Calling it again
// changes nothing.
void compilerInit();

#ifdef VESK_FUZZ_BUILD
// Fuzz builds only: the token table back to the fixed list alone, as
// compilerInit leaves it.
void tokenReset();
#endif

// Compiles text into icBuf (OpEnd last, jumps resolved, icLine filled).
// Returns 0, or 1 after printing the message of the first error; a null
// text gives 1.
int compile(const char* text);

// Emits a jump to label taken when the condition tokens[start .. end) is
// true (negate 0) or false (negate 1). A three-token comparison becomes one
// jump; anything else is compiled to a value tested against 0. When the
// condition fails, errRef is released and set to -1.
void compileCondJump(const int32_t* tokens, int32_t start, int32_t end, int negate, int32_t label,
                     int32_t& errRef);
