#include "compiler/pattern.h"

#include <cstdlib>

#include "compiler/tokens.h"

namespace {

// Lexed templates. In a cached template the word after a wildcard code
// holds the slot number itself, read from the template's text, so that a
// program assigning to a number token cannot move a slot.
int32_t* cache[PatternSlots];

int32_t* lexTemplate(const char* text) {
  int32_t* t = lexer(text);
  if (!t || text[0] == ' ') return t;  // a leading blank: marks match literally
  for (int32_t* w = t; w[0] && w[1]; w++) {  // a mark needs its number
    // clang-format off
    if (*w == TkBang) *w = TkWildOne;
    else if (*w == TkPercent) *w = TkWildExpr;
    else if (*w == TkAmp) *w = TkWildOpt;
    else continue;
    // clang-format on
    w++;
    *w = static_cast<int32_t>(std::strtol(tokenStr[*w], nullptr, 10));
  }
  return t;
}

bool opens(int32_t c) { return c == TkLParen || c == TkLBracket; }
bool closes(int32_t c) { return c == TkRParen || c == TkRBracket; }

}  // namespace

int matchPattern(int id, const char* templateText, const int32_t* tokens, int32_t* result) {
  if (id < 0 || id >= PatternSlots) return 0;
  int32_t*& tp = cache[id];
  if (!tp && !(tp = lexTemplate(templateText))) return 0;
  int32_t pos = result[SlotStart];
  for (const int32_t* t = tp; *t; t++) {
    int32_t c = *t;
    if (c == TkWildOne) {
      if (!tokens[pos]) return 0;
      result[*++t] = pos++;
    } else if (c == TkWildExpr || c == TkWildOpt) {
      int32_t slot = *++t;
      result[slot] = pos;
      int depth = 0;
      for (;; pos++) {
        int32_t k = tokens[pos];
        if (k == 0 || k == TkSemi || (k == TkComma && depth == 0)) break;
        if (opens(k)) depth++;
        if (closes(k) && --depth < 0) break;
      }
      result[slot + 1] = pos;
      if (c == TkWildExpr && result[slot] == pos) return 0;
      if (depth > 0) return 0;
    } else {
      if (c != tokens[pos]) return 0;
      pos++;
    }
  }
  result[SlotEnd] = pos;
  return 1;
}

#ifdef VESK_FUZZ_BUILD
void patternReset() {
  for (int32_t*& t : cache) {
    std::free(t);
    t = nullptr;
  }
}
#endif
