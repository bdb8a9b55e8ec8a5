// Declaration statements: arrays, initialiser lists and initial values.
#pragma once

#include <cstdint>

// Compiles the declaration whose type keyword (or "static" before it) is
// at start. Returns where the next statement begins; on failure sets
// errRef to -1.
int32_t compileDecl(const int32_t* tokens, int32_t start, int32_t& errRef);
