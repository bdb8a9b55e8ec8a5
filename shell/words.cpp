/*
 * Gathers completion candidates from three sources in turn: built-in calls, key names and the
 * session's token table. That table also holds numbers, texts and operators, so each entry must
 * pass as an identifier first.
 */
#include "shell/words.h"

#include <cctype>
#include <iterator>

#include "compiler/call_docs.h"
#include "compiler/tokens.h"
#include "runtime/vesk.h"

namespace {

// The key names, which hold their codes from their first use.
constexpr const char* keyNames[] = {
#define KEY_NAME(name, code) "VKey_" #name,
    VKEY_LIST(KEY_NAME)
#undef KEY_NAME
};

bool isName(const char* s) {
  if (!s || !(std::isalpha(static_cast<unsigned char>(*s)) || *s == '_')) return false;
  for (const char* p = s; *p; p++)
    if (!std::isalnum(static_cast<unsigned char>(*p)) && *p != '_') return false;
  return true;
}

// _t0 to _t9 and _l0, _l1, ...
bool isCompilerOwn(const char* s) {
  // The tests run left to right, so a short name is never read past its zero. A bare "_t" has no
  // digits and stays a user's word.
  if (s[0] != '_' || (s[1] != 't' && s[1] != 'l') || !s[2]) return false;
  for (const char* p = s + 2; *p; p++)
    if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
  return true;
}

}  // namespace

std::vector<std::string> sessionWords() {
  std::vector<std::string> words = callNames();
  words.insert(words.end(), std::begin(keyNames), std::end(keyNames));
  for (int32_t code = 1; code < tokenCount; code++) {
    const char* s = tokenStr[code];
    if (isName(s) && !isCompilerOwn(s)) words.emplace_back(s);
  }
  return words;
}
