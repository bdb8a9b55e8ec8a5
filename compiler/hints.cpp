// The hints, from what new users run into first: loops and forms the
// language does not have, calls by wrong names or argument counts,
// operators of other languages, glued operators, unbalanced parentheses,
// missing semicolons, blocks typed over two lines, mistyped labels.
#include "compiler/hints.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "compiler/call_docs.h"
#include "compiler/near_names.h"
#include "compiler/tokens.h"

namespace {

const char* source;  // the file, or null at the prompt

// The words that begin statements and declarations.
constexpr std::string_view keywords[] = {
    "print", "pr",    "prints", "prs",  "prsp", "prlf", "goto", "if",     "for",
    "else",  "while", "time",   "continue", "break", "int", "char", "VWin", "VInt",
    "VInt32", "VPlay", "static",
};

bool isDeclarationWord(std::string_view w) {
  return w == "int" || w == "char" || w == "VWin" || w == "VInt" || w == "VInt32" ||
         w == "VPlay" || w == "static";
}

// The operators of expressions; every other run of operator characters is
// none.
constexpr std::string_view operators[] = {"=",  "+",  "-",  "*",  "/",  "%",  "&",  "^",  ">>", "<",
                                          ">=", "<=", ">",  "==", "!=", "&&", "||", "++", ":"};

std::string_view text(int32_t code) {
  return code > 0 && code < TokenSlots && tokenStr[code] ? tokenStr[code] : "";
}

bool isKeyword(std::string_view w) {
  for (std::string_view k : keywords)
    if (w == k) return true;
  return false;
}

bool isOperatorText(std::string_view w) {
  return !w.empty() && std::strchr("=+-*/!%&^~|<>?:.#", w[0]);
}

bool isKnownOperator(std::string_view w) {
  for (std::string_view o : operators)
    if (w == o) return true;
  return false;
}

bool isNameText(std::string_view w) {
  return !w.empty() && (std::isalpha(static_cast<unsigned char>(w[0])) || w[0] == '_');
}

// A name, number or text: what holds a value.
bool isValue(std::string_view w) {
  return !w.empty() && (std::isalnum(static_cast<unsigned char>(w[0])) || w[0] == '_' ||
                        w[0] == '"' || w[0] == '\'');
}

// The words that start a statement other than an assignment.
constexpr std::string_view statementWords[] = {
    "print", "pr", "prints", "prs", "prsp", "prlf", "goto", "if", "for", "time", "continue", "break",
};

bool isStatementWord(std::string_view w) {
  for (std::string_view k : statementWords)
    if (w == k) return true;
  return false;
}

std::string lowered(std::string_view w) {
  std::string s(w);
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The keyword a misspelt first word of a statement stands for, or "";
// before a "(" only if and for, as a call is the likelier meaning there.
std::string_view nearKeyword(std::string_view w, bool beforeParen) {
  std::string_view found;
  size_t best = 0;
  for (std::string_view k : keywords) {
    if (!isNearName(w, k) || (beforeParen && k != "if" && k != "for")) continue;
    size_t d = nameDistance(w, k);
    if (found.empty() || d < best) {
      found = k;
      best = d;
    }
  }
  return found;
}

// The tokens from..to as one would write them: "x = vRnd(6)".
std::string written(const int32_t* tokens, int32_t from, int32_t to) {
  std::string out;
  std::string_view before;
  for (int32_t i = from; i < to; i++) {
    std::string_view w = text(tokens[i]);
    bool tight = out.empty() || before == "(" || before == "[" || w == ")" || w == "]" ||
                 w == "," || w == "[" || (w == "(" && isNameText(before) && !isKeyword(before));
    if (!tight) out += ' ';
    out += w;
    before = w;
  }
  return out;
}

std::string operatorHint(std::string_view op) {
  std::string o(op);
  if (o.size() >= 2 && o.back() == '=' && o != ">=" && o != "<=" && o != "==" && o != "!=")
    return "there is no " + o + "; write a = a " + o.substr(0, o.size() - 1) + " b";
  if (o == "--") return "there is no --; write i = i - 1";
  if (o == "!") return "there is no !; write x == 0";
  if (o == "|") return "there is no |; there are & and ^, and || for conditions";
  if (o == "<<") return "there is no <<; multiply by a power of two";
  if (o == "~") return "there is no ~; x ^ -1 flips every bit";
  if (o.size() >= 2 && o.back() == '-' && isKnownOperator(op.substr(0, op.size() - 1)))
    return o + " is not one operator; put a blank before the - (x " + o.substr(0, o.size() - 1) +
           " -1)";
  return o + " is no operator of the language";
}

// The end of the statement at pos: its ";" or "{" outside parentheses, or
// the end of the tokens.
int32_t statementEnd(const int32_t* tokens, int32_t pos) {
  int depth = 0;
  int32_t i = pos;
  for (; tokens[i]; i++) {
    if (tokens[i] == TkLParen || tokens[i] == TkLBracket) depth++;
    if (tokens[i] == TkRParen || tokens[i] == TkRBracket) depth--;
    if (depth <= 0 && (tokens[i] == TkSemi || (tokens[i] == TkLBrace && i > pos))) break;
  }
  return i;
}

// The position of the ")" that closes the "(" at open, or -1 before end.
int32_t closingParen(const int32_t* tokens, int32_t open, int32_t end) {
  int depth = 0;
  for (int32_t i = open; i < end; i++) {
    if (tokens[i] == TkLParen) depth++;
    if (tokens[i] == TkRParen && --depth == 0) return i;
  }
  return -1;
}

// Arguments between the "(" at open and its ")" at close.
int countArgs(const int32_t* tokens, int32_t open, int32_t close) {
  if (close == open + 1) return 0;
  int n = 1, depth = 0;
  for (int32_t i = open + 1; i < close; i++) {
    if (tokens[i] == TkLParen || tokens[i] == TkLBracket) depth++;
    if (tokens[i] == TkRParen || tokens[i] == TkRBracket) depth--;
    if (depth == 0 && tokens[i] == TkComma) n++;
  }
  return n;
}

std::string plural(int n) { return std::to_string(n) + (n == 1 ? " argument" : " arguments"); }

std::string statementHint(const int32_t* tokens, int32_t pos) {
  int32_t end = statementEnd(tokens, pos);
  // The token array ends in ";" and three zero words, so a few tokens past
  // a statement can always be read.
  auto t = [&](int32_t i) { return text(tokens[i]); };
  // Unbalanced ( ) and [ ], the innermost first.
  int parens = 0, brackets = 0;
  for (int32_t i = pos; i < end; i++) {
    parens += (tokens[i] == TkLParen) - (tokens[i] == TkRParen);
    brackets += (tokens[i] == TkLBracket) - (tokens[i] == TkRBracket);
    if (parens < 0) return "a ) here has no (";
    if (brackets < 0) return "a ] here has no [";
  }
  if (parens > 0) return "a ( here is not closed";
  if (brackets > 0) return "a [ here is not closed";
  if (t(pos) == "while") return "there is no while; for (; x < 10; ) { ... } loops while x < 10";
  if (t(pos) == "}" && t(pos + 1) == "else" && t(pos + 2) == "{")
    return "no if block is open here for this } else {";
  if (t(pos) == "else" || (t(pos) == "}" && t(pos + 1) == "else")) {
    int32_t e = t(pos) == "else" ? pos : pos + 1;
    if (t(e + 1) == "if") return "there is no else if; put an if block inside the else block";
    return "else takes a block: } else { ... }";
  }
  if (isNameText(t(pos)) && !isKeyword(t(pos)) && isKeyword(lowered(t(pos))))
    return std::string(t(pos)) + " is " + lowered(t(pos)) + " (keywords are in small letters)";
  int lo = 0, hi = 0;
  if (t(pos).size() >= 3 && isNameText(t(pos)) && !isKeyword(t(pos)) &&
      !callArgCounts(t(pos), lo, hi) && (isValue(t(pos + 1)) || t(pos + 1) == "(")) {
    std::string_view k = nearKeyword(t(pos), t(pos + 1) == "(");
    if (!k.empty()) return std::string(t(pos)) + ": did you mean " + std::string(k) + "?";
  }
  if (t(pos) == "for" && t(pos + 1) == "(") {
    int32_t close = closingParen(tokens, pos + 1, end + 1);
    if (close > 0 && t(close + 1) != "{")
      return "a for takes its statements in a block: write for (...) { ... }";
    if (isDeclarationWord(t(pos + 2)) && isNameText(t(pos + 3)))
      return "a for head declares nothing; declare " + std::string(t(pos + 3)) + " before the for";
    int depth = 0;
    for (int32_t i = pos + 1; i < end && tokens[i] != TkSemi; i++) {
      if (tokens[i] == TkLParen) depth++;
      if (tokens[i] == TkRParen) depth--;
      if (depth == 1 && tokens[i] == TkComma) return "a for head takes no commas: one expression a part";
    }
  }
  if (t(pos) == "if" && t(pos + 1) == "(") {
    int32_t close = closingParen(tokens, pos + 1, end + 1);
    std::string_view after = close < 0 ? "" : text(tokens[close + 1]);
    if (close > 0 && after != "{" && after != "goto" && after != "break" && after != "continue")
      return "an if without { } takes only goto, break or continue; write if (...) { ... }";
  }
  for (int32_t i = pos; i < end; i++) {
    std::string_view w = t(i);
    if (isNameText(w) && t(i + 1) == "(" && !isKeyword(w)) {
      if (!callArgCounts(w, lo, hi)) {
        std::string near = nearestCall(w);
        return "no built-in call named " + std::string(w) +
               (near.empty() ? "" : "; did you mean " + callSignature(near) + "?");
      }
      int32_t close = closingParen(tokens, i + 1, end);
      int n = close < 0 ? -1 : countArgs(tokens, i + 1, close);
      if (n >= 0 && (n < lo || n > hi)) {
        std::string takes = lo == hi ? (lo == 0 ? std::string("no argument") : plural(lo))
                                     : std::to_string(lo) + " to " + plural(hi);
        return callSignature(w) + " takes " + takes + ", not " + std::to_string(n);
      }
    }
  }
  for (int32_t i = pos; i < end; i++) {
    if (!isOperatorText(t(i)) || isKnownOperator(t(i))) continue;
    // "x += 1;" itself, spelled out
    if (i == pos + 1 && isNameText(t(pos)) && end == pos + 3 && t(i).size() == 2 &&
        t(i)[1] == '=' && std::strchr("+-*/%&^", t(i)[0]))
      return "there is no " + std::string(t(i)) + "; write " + std::string(t(pos)) + " = " +
             std::string(t(pos)) + " " + t(i)[0] + " " + std::string(t(pos + 2));
    return operatorHint(t(i));
  }
  for (int32_t i = pos; i < end; i++) {
    if (callArgCounts(t(i), lo, hi) && t(i + 1) != "(")
      return std::string(t(i)) + " is a built-in call: write " + callSignature(t(i));
  }
  // A statement word right after a value or a closing parenthesis begins
  // the next statement.
  for (int32_t i = pos + 1, depth = 0; i < end; i++) {
    std::string_view a = t(i - 1);
    depth += (tokens[i - 1] == TkLParen) - (tokens[i - 1] == TkRParen);
    if (depth == 0 && isStatementWord(t(i)) && (a == ")" || a == "]" || (isValue(a) && !isKeyword(a)) ||
                                                a == "prsp" || a == "prlf"))
      return "a ; is missing between " + written(tokens, pos, i) + " and " + written(tokens, i, end);
  }
  // Inside parentheses a comma is the likelier one to be missing.
  int depth = tokens[pos] == TkLParen;
  for (int32_t i = pos + 1; i + 1 <= end; i++) {
    std::string_view a = t(i - 1), b = t(i);
    if (isValue(a) && isValue(b) && !isKeyword(a) && !isKeyword(b))
      return std::string(depth > 0 ? "a , " : "a ; ") + "or an operator is missing between " +
             std::string(a) + " and " + std::string(b);
    depth += (tokens[i] == TkLParen) - (tokens[i] == TkRParen);
  }
  return "";
}

void say(int32_t line, const std::string& hint) {
  std::string out = source ? "  at " + std::string(source) + ":" + std::to_string(line) : "";
  if (!hint.empty()) out += (source ? ": " : "  ") + hint;
  if (out.empty()) return;
  std::fflush(stdout);  // the message comes first, also where both go to one file
  std::fprintf(stderr, "%s\n", out.c_str());
}

// The code of a token with this text, or 0; unlike internToken, makes none.
int32_t findToken(const char* w) {
  for (int32_t code = 1; code < tokenCount; code++)
    if (tokenStr[code] && std::strcmp(tokenStr[code], w) == 0) return code;
  return 0;
}

}  // namespace

void hintSource(const char* name) { source = name; }

void hintStatement(const int32_t* tokens, int32_t pos, int32_t line) {
  say(line, statementHint(tokens, pos));
}

void hintLine(int32_t line) { say(line, ""); }

void hintOpenBlock(const int32_t* tokens, const int32_t* lines) {
  int32_t open[100], depth = 0, innermost = 0;
  for (int32_t i = 0; tokens[i]; i++) {
    if (tokens[i] == TkLBrace && depth < 100) open[depth++] = i;
    if (tokens[i] == TkRBrace && depth > 0) depth--;
  }
  if (depth > 0) innermost = open[depth - 1];
  if (!source) {
    say(0, "a block must open and close on one piped line; at a terminal it goes on over "
           "lines, or put longer programs in a file and use run FILE");
    return;
  }
  say(lines[innermost], "this block is not closed");
}

void hintJumps(const int32_t* tokens, const int32_t* lines, int32_t firstNew) {
  int32_t go = findToken("goto");
  if (!go) return;
  for (int32_t i = 0; tokens[i]; i++) {
    int32_t name = tokens[i + 1];
    if (tokens[i] != go || name < firstNew || !isNameText(text(name))) continue;
    bool placed = false, told = false;
    for (int32_t j = 0; tokens[j] && !placed; j++) placed = tokens[j] == name && tokens[j + 1] == TkColon;
    for (int32_t j = 0; j < i && !told; j++) told = tokens[j] == go && tokens[j + 1] == name;
    if (placed || told) continue;
    std::string n(text(name));
    say(lines[i], "goto " + n + ": no label " + n + " in this program; the jump goes to the start");
  }
}

void hintCompiled(const int32_t* tokens, const int32_t* lines) {
  int32_t depth = 0;
  for (int32_t i = 0; tokens[i]; i++) {
    std::string_view w = text(tokens[i]);
    if ((w == "print" || w == "pr") && text(tokens[i + 1]).substr(0, 1) == "\"" &&
        text(tokens[i + 2]) == ";")
      say(lines[i], std::string(w) + " shows the number of a text; write prints " +
                        std::string(text(tokens[i + 1])));
    depth += (tokens[i] == TkLBrace) - (tokens[i] == TkRBrace);
    if (depth < 0) {
      say(lines[i], source ? "this } closes no block"
                           : "this } closes no block: at the prompt a block opens and closes "
                             "in the same program");
      depth = 0;
    }
  }
}

void hintLexerError(const char* refused, int32_t line) {
  auto c = static_cast<unsigned char>(*refused);
  if (c < 0x80) {
    if (source) say(line, "");
    return;
  }
  // The whole character when it is UTF-8, as the terminal shows it.
  size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1, k = 0;
  std::string bytes;
  char hex[4];
  for (; k < n && refused[k]; k++) {
    std::snprintf(hex, sizeof hex, "%s%02x", k ? " " : "", static_cast<unsigned char>(refused[k]));
    bytes += hex;
  }
  say(line, std::string(refused, k) + " (bytes " + bytes +
                ") is not ASCII: texts and names hold ASCII characters only");
}

void hintOperands(const int32_t* tokens, const int32_t* lines) {
  auto t = [&](int32_t i) { return text(tokens[i]); };
  // The tokens end in three zero words: past a token that is not zero,
  // three more can be read.
  for (int32_t i = 0; tokens[i] && tokens[i + 3]; i++) {
    // x = A OP B; takes any token as A and B, so x = - - y is (-) - y
    std::string_view a = t(i + 2), op = t(i + 3), b = t(i + 4);
    bool starts = i == 0 || tokens[i - 1] == TkSemi || tokens[i - 1] == TkLBrace ||
                  tokens[i - 1] == TkRBrace || tokens[i - 1] == TkLParen;
    if (!starts || !isNameText(t(i)) || t(i + 1) != "=" || tokens[i + 5] != TkSemi ||
        !isKnownOperator(op) || (!isOperatorText(a) && !isOperatorText(b)))
      continue;
    say(lines[i], "an operator stands where a value was expected: " + std::string(t(i)) +
                      " = " + std::string(a) + " " + std::string(op) + " " + std::string(b) +
                      " takes " + std::string(isOperatorText(a) ? a : b) + " as a value");
  }
}
