/*
 * Checks how source text becomes token codes and what value each code carries. Some tests hand one
 * text straight to internToken and look up tokenVal by the returned code; others run lexer and
 * turn its zero-ended array back into texts through tokenStr. The token table is shared, so
 * compilerInit runs before either is used, and the arrays that lexer returns are freed here.
 */
#include <climits>
#include <string>
#include <vector>

#include "compiler_fixture.h"
#include "vm/objects.h"

namespace {

std::vector<std::string> lexTexts(const char* text) {
  compilerInit();
  std::vector<std::string> out;
  int32_t* t = lexer(text);
  // No expected list holds this word, so a syntax error shows as a mismatch instead of a null
  // read.
  if (!t) return {"(null)"};
  for (int32_t* p = t; *p; p++) out.push_back(tokenStr[*p]);
  std::free(t);
  return out;
}

TEST(TokenTable, FixedListHasItsCodes) {
  compilerInit();
  EXPECT_EQ(internToken(";"), TkSemi);
  EXPECT_EQ(internToken("("), TkLParen);
  EXPECT_EQ(internToken(","), TkComma);
  EXPECT_EQ(internToken(".!"), TkWildOne);
  EXPECT_EQ(internToken("0"), TkZero);
  EXPECT_EQ(internToken("1"), TkOne);
  EXPECT_EQ(internToken("||"), TkOrOr);
  EXPECT_EQ(internToken("_t0"), TkT0);
  EXPECT_EQ(internToken("_t9"), TkT9);
  EXPECT_EQ(tokenVal[TkOne], 1);
}

TEST(TokenTable, SameTextSameCodeAndCaseMatters) {
  compilerInit();
  int32_t a = internToken("a");
  EXPECT_EQ(internToken("a"), a);
  EXPECT_NE(internToken("A"), a);
}

struct ValueCase {
  const char* text;
  int32_t value;
};

TEST(TokenTable, NumberValues) {
  compilerInit();
  // The prefix picks the base and reading stops at the first character that does not fit: 010 is
  // octal 8, 08 stops after its 0, and 1e5 gives 1. Values too large for int32_t are held at
  // INT32_MAX, and names start at 0.
  const ValueCase cases[] = {
      {"10", 10},       {"0x10", 16},         {"0X1f", 31},         {"010", 8},
      {"08", 0},        {"12ab", 12},         {"1e5", 1},           {"4294967296", INT32_MAX},
      {"2147483647", INT32_MAX}, {"0xFFFFFFFF", INT32_MAX}, {"0777777777777", INT32_MAX},
      {"0x", 0},        {"abc", 0},           {"_t", 0},
  };
  for (const ValueCase& c : cases) EXPECT_EQ(tokenVal[internToken(c.text)], c.value) << c.text;
}

TEST(TokenTable, SingleQuotedValues) {
  compilerInit();
  // Only n and r are turned into control characters; a backslash before another character gives
  // that character, so '\t' is the letter t. Byte 0xe9 must come out as 233, not negative.
  // Anything but exactly one character gives 0.
  const ValueCase cases[] = {
      {"'a'", 'a'}, {"'\\n'", 10}, {"'\\r'", 13}, {"'\\\\'", '\\'}, {"'\\''", '\''},
      {"'\\t'", 't'}, {"'\xe9'", 0xe9}, {"'ab'", 0}, {"''", 0}, {"'", 0},
  };
  for (const ValueCase& c : cases) EXPECT_EQ(tokenVal[internToken(c.text)], c.value) << c.text;
}

TEST(TokenTable, StringLiteralsHoldTheirTextWithEscapes) {
  compilerInit();
  const struct {
    const char* token;
    const char* text;
  } cases[] = {
      {"\"a\\nb\"", "a\nb"}, {"\"\\r\"", "\r"},  {"\"\\\\\"", "\\"}, {"\"x\\ty\"", "xty"},
      {"\"a\\\"\"", "a\""},  {"\"a\\\"", "a\""}, {"\"\"", ""},       {"\"", ""},
  };
  // The token's value is a handle that objText turns into the text. A last quote is kept when a
  // backslash stands before it, since the lexer also ends a token there.
  for (const auto& c : cases) {
    const char* s = objText(tokenVal[internToken(c.token)]);
    ASSERT_NE(s, nullptr) << c.token;
    EXPECT_STREQ(s, c.text) << c.token;
  }
}

TEST(Lexer, Splitting) {
  using V = std::vector<std::string>;
  // Operator characters join into one token as long as they follow each other, so =- stays whole
  // and +// swallows what would start a comment. Brackets, semicolon and comma stand alone, which
  // is why the // after b; is a comment. A text ends at the next quote, even an escaped one, or
  // before a tab.
  const struct {
    const char* text;
    V tokens;
  } cases[] = {
      {"x=-1;", {"x", "=-", "1", ";"}},
      {"x = -1;", {"x", "=", "-", "1", ";"}},
      {"a = b;// note", {"a", "=", "b", ";"}},
      {"a = b +//c", {"a", "=", "b", "+//", "c"}},
      {"a/*b*/", {"a", "/*", "b", "*/"}},
      {"12ab 0x1F _t0 a_1", {"12ab", "0x1F", "_t0", "a_1"}},
      {"a<=b>>c!=d", {"a", "<=", "b", ">>", "c", "!=", "d"}},
      {"(){}[];,", {"(", ")", "{", "}", "[", "]", ";", ","}},
      {"#?~|:.", {"#?~|:."}},
      {"\"a b\" 'c' \"d\\\"e\"", {"\"a b\"", "'c'", "\"d\\\"", "e", "\""}},
      {"\"a\tb\" x", {"\"a", "b", "\" x"}},
      {"p \"", {"p", "\""}},
      {"// only\n \t\r\n// more", {}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(lexTexts(c.text), c.tokens) << c.text;
}

TEST(Lexer, FourZeroWordsEndTheArray) {
  compilerInit();
  int32_t* t = lexer("a b");
  ASSERT_NE(t, nullptr);
  EXPECT_NE(t[1], 0);
  // Two tokens fill t[0] and t[1], so the zeros are t[2] to t[5]; code looking three words past
  // the end mark still reads zeros.
  for (int k = 2; k < 6; k++) EXPECT_EQ(t[k], 0);
  std::free(t);
}

TEST(Lexer, ForeignCharacterPrintsTheErrorLine) {
  compilerInit();
  // The message quotes at most ten bytes, starting at the foreign character: $ and the nine
  // letters a to i.
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"x = $abcdefghijkl;", "syntax error : $abcdefghi\n"},
      {"a @", "syntax error : @\n"},
      {"a \\ b", "syntax error : \\ b\n"},
      {"s = \"ab\xc3\xa9\";", "syntax error : \xc3\xa9\";\n"},
      {"a\x01", "syntax error : \x01\n"},
  };
  for (const auto& c : cases) {
    testing::internal::CaptureStdout();
    // A non-null start value proves that lexer itself clears the pointer on failure.
    int32_t* lines = reinterpret_cast<int32_t*>(1);
    int32_t* t = lexer(c.text, &lines);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.message) << c.text;
    EXPECT_EQ(t, nullptr);
    EXPECT_EQ(lines, nullptr);
  }
  EXPECT_EQ(lexer(nullptr), nullptr);
}

TEST(Lexer, LinesOfTokens) {
  compilerInit();
  int32_t* lines = nullptr;
  int32_t* t = lexer("a\nb // c\n\n  d;\r\ne", &lines);
  ASSERT_NE(t, nullptr);
  ASSERT_NE(lines, nullptr);
  const int32_t expected[] = {1, 2, 4, 4, 5};
  for (int k = 0; k < 5; k++) EXPECT_EQ(lines[k], expected[k]) << k;
  std::free(t);
  std::free(lines);
}

TEST(Lexer, TokensAndTextsOfAnyLength) {
  compilerInit();
  std::string name(30000, 'q');
  int32_t* t = lexer(("x " + name + " y").c_str());
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(tokenStr[t[1]], name);
  std::free(t);

  // More tokens than a file of ReadFileMax bytes could hold.
  std::string many(1000001, ';');
  t = lexer(many.c_str());
  ASSERT_NE(t, nullptr);
  int n = 0;
  while (t[n] == TkSemi) n++;
  EXPECT_EQ(n, 1000001);
  EXPECT_EQ(t[n], 0);
  EXPECT_EQ(t[n + 3], 0);
  std::free(t);
}

TEST(TokenTable, FullTableEndsTheProcess) {
  ChildResult r = runChild({.body = [] {
    compilerInit();
    char name[16];
    int32_t last = 0;
    // Fills the table up to its last code, 998. The next new text prints the message and ends the
    // process with status 1, so this has to run in a child.
    for (int i = 0; tokenCount <= TokenMaxCode; i++) {
      std::snprintf(name, sizeof name, "full%d", i);
      last = internToken(name);
    }
    std::printf("%d\n", last);
    internToken("one_more");
    std::printf("not reached\n");
  }});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "998\ntoo many tokens\n");
}

}  // namespace
