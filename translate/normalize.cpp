// One left-to-right scan per line: fold a few upper-case words, lower the
// loop letters I to N, put parentheses around the arguments of the print and
// jump macros, drop trailing blanks. Tokens are never moved or removed.
#include "translate/normalize.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#ifdef VESK_FUZZ_BUILD
void (*normalizeExitHook)();
#endif

namespace {

// A token is a view of the line being rewritten.
struct Token {
  size_t start;
  size_t length;
};

struct Fold {
  std::string_view upper, lower;
};

constexpr Fold kFolds[] = {
    {"PR", "pr"},   {"GO", "go"},   {"IF", "if"},     {"PRS", "prs"},   {"PRF", "prf"},
    {"INT", "int"}, {"FOR", "for"}, {"PRSP", "prsp"}, {"PRLF", "prlf"}, {"PRINTF", "printf"},
};

// The macros whose argument list the normaliser opens when it was left out.
constexpr std::string_view kAutoParenWords[] = {"pr", "go", "prs", "prf", "prsp", "prlf"};

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n';
}
bool isPunct(char c) {
  return c != '\0' && std::strchr("(){}[];,", c) != nullptr;
}
bool isOperator(char c) {
  return c != '\0' && std::strchr("=+-*/!%&^~|<>?:.#", c) != nullptr;
}
bool isQuote(char c) {
  return c == '"' || c == '\'';
}

bool tokenIs(const std::string& line, Token t, std::string_view word) {
  return std::string_view(line).substr(t.start, t.length) == word;
}

[[noreturn]] void syntaxError(const std::string& line, size_t at) {
  printf("syntax error : %.10s\n", line.c_str() + at);
#ifdef VESK_FUZZ_BUILD
  if (normalizeExitHook) normalizeExitHook();
#endif
  exit(1);
}

// The end of the token that starts at `at`.
size_t tokenEnd(const std::string& line, size_t at) {
  const char c = line[at];
  size_t end = at + 1;
  if (isPunct(c)) return end;
  if (isIdentChar(c)) {
    while (end < line.size() && isIdentChar(line[end])) end++;
    return end;
  }
  if (isOperator(c)) {
    while (end < line.size() && isOperator(line[end])) end++;
    return end;
  }
  if (isQuote(c)) {
    // No escapes: a backslash does not protect the quote.
    size_t close = line.find(c, end);
    return close == std::string::npos ? line.size() : close + 1;
  }
  syntaxError(line, at);
}

struct Scan {
  int parenDepth = 0;  // kept across the lines of one text
};

void normalizeLine(std::string& line, Scan& scan) {
  while (!line.empty() && isBlank(line.back())) line.pop_back();
  bool autoParen = false;
  int ctlState = 0;

  size_t i = 0;
  while (i < line.size() && isBlank(line[i])) i++;
  if (i < line.size() && line[i] == '#') return;

  while (i < line.size()) {
    if (isBlank(line[i])) {
      i++;
      continue;
    }
    Token t{i, tokenEnd(line, i) - i};
    const char first = line[t.start];
    if (t.length >= 2 && isOperator(first) && line.compare(t.start, 2, "//") == 0) return;

    if (t.length == 1 && first >= 'I' && first <= 'N')
      line[t.start] = static_cast<char>(first - 'I' + 'i');
    for (const Fold& f : kFolds) {
      if (tokenIs(line, t, f.upper)) {
        line.replace(t.start, t.length, f.lower);
        break;
      }
    }

    size_t next = t.start + t.length;
    if (tokenIs(line, t, ";")) {
      if (scan.parenDepth == 0) {
        if (autoParen) {
          line.insert(t.start, 1, ')');
          t.length = 1;  // the control tracking below looks at the ")"
          next += 1;
        }
        autoParen = false;
        ctlState = 0;
      }
    } else if (tokenIs(line, t, "(")) {
      scan.parenDepth++;
    } else if (tokenIs(line, t, ")")) {
      scan.parenDepth--;
      if (scan.parenDepth == 0 && ctlState == 1) ctlState = 2;
      i = next;
      continue;
    }

    if (tokenIs(line, t, "if") || tokenIs(line, t, "for") || tokenIs(line, t, "while")) {
      ctlState = 1;
    } else if (tokenIs(line, t, "else") || tokenIs(line, t, "do")) {
      ctlState = 2;
    } else if (tokenIs(line, t, "}")) {
      ctlState = 0;
    } else if (ctlState == 2) {
      ctlState = 0;
    }

    for (std::string_view word : kAutoParenWords) {
      if (!tokenIs(line, t, word)) continue;
      size_t arg = next;
      while (arg < line.size() && isBlank(line[arg])) arg++;
      if (arg >= line.size() || line[arg] != '(') {
        // The inserted "(" is behind the scan, so parenDepth never counts it.
        line.insert(arg, 1, '(');
        autoParen = true;
        next = arg + 1;
      }
      break;
    }
    i = next;
  }

  if (ctlState == 0 && scan.parenDepth == 0 && autoParen) line += ')';
}

}  // namespace

size_t lineLength(const char* p) {
  size_t n = 0;
  while (p[n] != '\0' && p[n] != '\n') n++;
  return n;
}

size_t lineSpan(const char* p) {
  size_t n = lineLength(p);
  return p[n] == '\n' ? n + 1 : n;
}

bool isIdentChar(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

char* normalizeSource(const char* text) {
  std::string out;
  std::string line;
  Scan scan;
  for (const char* p = text; *p != '\0'; p += lineSpan(p)) {
    line.assign(p, lineLength(p));
    normalizeLine(line, scan);
    out += line;
    out += '\n';
  }
  char* result = static_cast<char*>(malloc(out.size() + 1));
  memcpy(result, out.c_str(), out.size() + 1);
  return result;
}
