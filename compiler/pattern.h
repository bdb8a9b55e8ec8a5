// Template matching: a template is program text with numbered wildcards,
// lexed once into the pattern cache under its ID.
#pragma once

#include <cstdint>

#include "compiler/templates.h"

// Matches the template cached under id (lexed from templateText on first
// use) at tokens[result[0]]. On a match result[1] is the position after
// it and the wildcard slots hold positions: "!N" one token (slot N),
// "%N" a non-empty and "&N" a possibly empty stretch (slots N and N + 1).
// Returns 1 or 0.
int matchPattern(int id, const char* templateText, const int32_t* tokens, int32_t* result);

inline int matchPattern(TemplateId id, const int32_t* tokens, int32_t* result) {
  return matchPattern(id, templateTexts[id], tokens, result);
}
