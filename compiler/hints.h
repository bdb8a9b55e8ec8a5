// Hints: after a compile message on standard output, one short line on
// standard error that helps a person find and fix what went wrong, such as
// "  at prog.vk:12: vRnd takes 1 argument, not 2". Standard output, the ic
// and what runs stay exactly as they are without hints.
#pragma once

#include <cstdint>

// The file that the next texts come from, named in "at FILE:LINE"; null
// for lines typed at the prompt.
void hintSource(const char* name);

// After the syntax error of the statement at pos (on line) of tokens.
void hintStatement(const int32_t* tokens, int32_t pos, int32_t line);

// After an error that has no hint of its own: where it is, in a file.
void hintLine(int32_t line);

// After "block nesting error" at the end of the text: the block left open.
void hintOpenBlock(const int32_t* tokens, const int32_t* lines);

// After a program compiled: a goto to a name that this program brought in
// (its code is firstNew or above) and never placed as a label, almost
// always a typo. The jump itself stays as it is.
void hintJumps(const int32_t* tokens, const int32_t* lines, int32_t firstNew);

// After a program compiled: a print of a text (its handle's number) and a
// } that closes no block, which compile but are rarely meant.
void hintCompiled(const int32_t* tokens, const int32_t* lines);

// After the lexer refused the character at refused, on line: a byte
// outside ASCII is named; else, in a file, where it is.
void hintLexerError(const char* refused, int32_t line);

// After a program compiled: x = A OP B; with an operator as A or B
// (x = - - y), which that form takes as a value. It still runs so.
void hintOperands(const int32_t* tokens, const int32_t* lines);
