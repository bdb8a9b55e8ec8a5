// Statements and blocks.
#pragma once

#include <cstdint>

// Starts a compilation with no block open.
void blocksReset();
// True when every block opened has been closed.
bool blocksClosed();
// "block nesting error (bd=…, lbd=…)" with the depths of the block stack.
void printBlockNesting();

// Compiles the statement at pos by the first form that matches. Returns
// the position of the next statement; res is the statement's result
// token, -1 when no form matched or the form failed. -1 is returned after
// a block nesting error.
int32_t compileStatement(const int32_t* tokens, int32_t pos, int32_t& res);
