// The compiler's entry: a program text into the ic buffer.
#pragma once

// Compiles text into icBuf (OpEnd last, jumps resolved, icLine filled).
// Returns 0, or 1 after printing the message of the first error; a null
// text gives 1.
int compile(const char* text);
