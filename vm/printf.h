// printf for the interpreted language: the format's conversions take their
// values from 32-bit argument words as a 32-bit x86 caller would pass them.
#pragma once

#include <cstdint>

// The largest width or precision a conversion may ask for, written or given
// as a '*' value.
constexpr int PrintfFieldMax = 4096;

// Prints format with the argument words; stores the number of characters
// printed. Returns 0, or vmFail(...) for a conversion that cannot be done
// (%n, a conversion outside the known set, a width or precision above
// PrintfFieldMax, a %s word that holds no text, more words than given).
int vmPrintf(const char* format, const int32_t* words, int nwords, int32_t* printed);
