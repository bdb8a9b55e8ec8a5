// Template matching: a template is program text with numbered wildcards,
// lexed once into the pattern cache under its ID.
#pragma once

#include <cstdint>

#include "compiler/templates.h"

// The slots every match has: where it starts, set by the caller, and where
// it ended, set by a match.
enum MatchSlot : int { SlotStart = 0, SlotEnd = 1 };

// Matches the template cached under id (lexed from templateText on first
// use) at tokens[result[SlotStart]]. On a match result[SlotEnd] is the
// position after it and the wildcard slots hold positions: "!N" one token
// (slot N), "%N" a non-empty and "&N" a possibly empty stretch (slots N and
// N + 1, its start and its end). Returns 1 or 0.
int matchPattern(int id, const char* templateText, const int32_t* tokens, int32_t* result);

inline int matchPattern(TemplateId id, const int32_t* tokens, int32_t* result) {
  return matchPattern(id, templateTexts[id], tokens, result);
}

#ifdef VESK_FUZZ_BUILD
// Fuzz builds only: forgets every lexed template, whose token codes a
// token table reset leaves pointing at nothing.
void patternReset();
#endif
