// Expressions and built-in calls.
#pragma once

#include <cstdint>

constexpr int ExprTop = 99;  // the level of a whole expression

// Compiles tokens[pos .. end) taking only operators whose level is below
// level. Returns the token that holds the value (0 for an empty stretch,
// -1 on failure) and leaves pos where compilation stopped; at the top
// level that is end, or the expression fails.
int32_t compileExpr(int level, const int32_t* tokens, int32_t& pos, int32_t end);

// Compiles a call of the built-in whose template is cached under id, if it
// matches at tokens[result[0]] (result has 18 entries). Returns 1 on a
// match, with result[1] behind the call and resultToken the call's
// temporary or -1; 0 otherwise.
int compileBuiltin(int id, const char* templateText, const int32_t* tokens, int32_t* result,
                   int argCount, int32_t opcode, int32_t& resultToken);
