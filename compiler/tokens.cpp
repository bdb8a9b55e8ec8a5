#include "compiler/tokens.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "runtime/vesk.h"
#include "vm/objects.h"

int32_t tokenCount = 1;

const char fixedTokenList[] =
    "; : ! == != < >= <= > ( ) [ ] { } + - * / % & ^ >> ++ = , .! .% .& 0 1 && || "
    "_t0 _t1 _t2 _t3 _t4 _t5 _t6 _t7 _t8 _t9";

namespace {

struct FreeWords {
  void operator()(int32_t* p) const { std::free(p); }
};
using HeapWords = std::unique_ptr<int32_t, FreeWords>;

int digitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return 99;
}

// The number a token text starts with, in the base its prefix gives
// (0x hexadecimal, 0 octal, else decimal), held at INT32_MAX.
int32_t numberValue(const char* s) {
  int base = 10;
  if (s[0] == '0') {
    base = 8;
    if ((s[1] == 'x' || s[1] == 'X') && digitValue(s[2]) < 16) {
      base = 16;
      s += 2;
    }
  }
  int64_t v = 0;
  for (; digitValue(*s) < base; s++) {
    v = v * base + digitValue(*s);
    if (v > INT32_MAX) return INT32_MAX;
  }
  return static_cast<int32_t>(v);
}

// The characters between the first and the last of a quoted token, with
// the escapes \n and \r resolved and any other escaped character kept.
std::string unquote(const char* s) {
  std::string out;
  size_t n = std::strlen(s);
  for (size_t i = 1; i + 1 < n; i++) {
    char c = s[i];
    if (c == '\\') {
      c = s[++i];  // a backslash before the closing quote escapes it
      if (c == 'n') c = '\n';
      if (c == 'r') c = '\r';
    }
    out += c;
  }
  return out;
}

// A VKey_ name holds its key code from the moment it is first used, so
// the names take token codes only in the programs that use them.
int32_t keyNameValue(const char* text) {
  static constexpr struct {
    const char* name;
    int32_t code;
  } keys[] = {
#define KEY_NAME(name, code) {"VKey_" #name, code},
      VKEY_LIST(KEY_NAME)
#undef KEY_NAME
  };
  for (const auto& k : keys)
    if (std::strcmp(text, k.name) == 0) return k.code;
  return 0;
}

int32_t literalValue(const char* text) {
  if (std::strncmp(text, "VKey_", 5) == 0) return keyNameValue(text);
  if (text[0] == '"') {
    std::string s = unquote(text);
    char* copy = static_cast<char*>(std::malloc(s.size() + 1));
    if (!copy) return 0;
    std::memcpy(copy, s.c_str(), s.size() + 1);
    return objNewText(copy);
  }
  if (text[0] == '\'') {
    std::string s = unquote(text);
    return s.size() == 1 ? static_cast<unsigned char>(s[0]) : 0;
  }
  return numberValue(text);
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool isSingle(char c) { return c && std::strchr("(){}[];,", c); }
bool isName(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
bool isOperator(char c) { return c && std::strchr("=+-*/!%&^~|<>?:.#", c); }

// Length of the quoted literal at s: up to and with the same quote, or up
// to (without) the end of the text or a control or non-ASCII byte.
size_t literalLength(const char* s) {
  size_t i = 1;
  for (;; i++) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c == static_cast<unsigned char>(s[0])) return i + 1;
    if (c < 0x20 || c >= 0x80) return i;
  }
}

}  // namespace

#ifdef VESK_FUZZ_BUILD
void (*compileFatalHook)();

void tokenClear() {
  for (int32_t code = 1; code < tokenCount; code++) std::free(tokenStr[code]);
  for (int32_t code = 1; code < TokenSlots; code++) tokenStr[code] = nullptr;
  for (int32_t& v : tokenVal) v = 0;
  tokenCount = 1;
}
#endif

void compileFatal(const char* message) {
  std::printf("%s\n", message);
#ifdef VESK_FUZZ_BUILD
  if (compileFatalHook) compileFatalHook();
#endif
  std::exit(1);
}

int32_t internToken(const char* text) {
  for (int32_t code = 1; code < tokenCount; code++)
    if (std::strcmp(tokenStr[code], text) == 0) return code;
  int32_t code = tokenCount;
  if (code > TokenMaxCode) compileFatal("too many tokens");
  size_t n = std::strlen(text) + 1;
  char* copy = static_cast<char*>(std::malloc(n));
  if (!copy) compileFatal("too many tokens");
  std::memcpy(copy, text, n);
  tokenCount++;
  tokenStr[code] = copy;
  tokenVal[code] = literalValue(copy);
  return code;
}

int32_t lexerErrorLine;
int32_t lexerErrorOffset;

int32_t* lexer(const char* text, int32_t** lines) {
  if (lines) *lines = nullptr;
  if (!text) return nullptr;
  // A text of n bytes has at most n tokens. The blocks are owned here
  // until they are handed out, also when a limit ends the compilation.
  size_t room = std::strlen(text) + 4;
  HeapWords codesOwner(static_cast<int32_t*>(std::malloc(room * sizeof(int32_t))));
  HeapWords lineOwner(lines ? static_cast<int32_t*>(std::malloc(room * sizeof(int32_t))) : nullptr);
  int32_t* codes = codesOwner.get();
  int32_t* lineOf = lineOwner.get();
  if (!codes || (lines && !lineOf)) return nullptr;
  size_t n = 0;
  int32_t line = 1;
  std::string token;
  const char* p = text;
  while (*p) {
    size_t len = 0;
    if (isBlank(*p)) {
      if (*p == '\n') line++;
      p++;
      continue;
    }
    if (p[0] == '/' && p[1] == '/') {
      while (*p && *p != '\n') p++;
      continue;
    }
    if (isSingle(*p)) {
      len = 1;
    } else if (isName(*p)) {
      while (isName(p[len])) len++;
    } else if (isOperator(*p)) {
      while (isOperator(p[len])) len++;
    } else if (*p == '"' || *p == '\'') {
      len = literalLength(p);
    } else {
      std::printf("syntax error : %.10s\n", p);
      lexerErrorLine = line;
      lexerErrorOffset = static_cast<int32_t>(p - text);
      return nullptr;
    }
    token.assign(p, len);
    if (lineOf) lineOf[n] = line;
    codes[n++] = internToken(token.c_str());
    p += len;
  }
  for (int k = 0; k < 4; k++) {
    if (lineOf) lineOf[n] = line;
    codes[n++] = 0;
  }
  codesOwner.release();
  lineOwner.release();
  if (int32_t* shrunk = static_cast<int32_t*>(std::realloc(codes, n * sizeof(int32_t)))) codes = shrunk;
  if (lineOf) {
    if (int32_t* shrunk = static_cast<int32_t*>(std::realloc(lineOf, n * sizeof(int32_t)))) lineOf = shrunk;
    *lines = lineOf;
  }
  return codes;
}
