// The value slots: one 32-bit cell per token code, and the token's text.
// The compiler's token table gives out the codes and fills both; the
// executor and the disassembler read them by code.
#pragma once

#include <cstdint>

constexpr int TokenSlots = 1000;   // entries of tokenStr and tokenVal
constexpr int TokenMaxCode = 998;  // highest code given out

extern char* tokenStr[TokenSlots];
extern int32_t tokenVal[TokenSlots];
