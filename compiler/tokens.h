// The token table: every distinct text met as a token gets a code and one
// 32-bit value slot. Variables, constants, labels and temporaries all live
// in value slots.
#pragma once

#include <cstdint>

#include "vm/slots.h"

extern int32_t tokenCount;  // the next code to give out; starts at 1

// Fixed codes 1 to 43, in the order of the fixed token list.
// clang-format off
enum FixedToken : int32_t {
  TkSemi = 1, TkColon, TkBang, TkEq, TkNe, TkLt, TkGe, TkLe, TkGt,
  TkLParen, TkRParen, TkLBracket, TkRBracket, TkLBrace, TkRBrace,
  TkPlus, TkMinus, TkStar, TkSlash, TkPercent, TkAmp, TkCaret, TkShr,
  TkInc, TkAssign, TkComma, TkWildOne, TkWildExpr, TkWildOpt,
  TkZero, TkOne, TkAndAnd, TkOrOr, TkT0,
  TkT9 = TkT0 + 9
};
// clang-format on
static_assert(TkT9 == 43);

extern const char fixedTokenList[];

// The code of the token with this text, made when there is none.
// Ends the process with "too many tokens" when the table is full.
int32_t internToken(const char* text);

// The codes of the tokens of text, then four zero words; a heap block the
// caller releases with free(). Null for a null text or a character that
// belongs to no token. When lines is not null, *lines receives a heap
// array of the source line (from 1) of each token, parallel to the result.
int32_t* lexer(const char* text, int32_t** lines = nullptr);
// The line (from 1) of the character that the lexer refused last.
extern int32_t lexerErrorLine;
// Where that character is in the text.
extern int32_t lexerErrorOffset;

// Prints message and a line feed, then ends the process with status 1: a
// limit of the compiler ("too many tokens", "ic buffer full") was passed.
[[noreturn]] void compileFatal(const char* message);

#ifdef VESK_FUZZ_BUILD
// Fuzz builds only: called by compileFatal instead of exiting when set (it
// must not return), and the token table emptied (tokenReset in compile.h
// then enters the fixed list again).
extern void (*compileFatalHook)();
void tokenClear();
#endif
