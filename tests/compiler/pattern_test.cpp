/*
 * Checks matchPattern on lexed text, with one int array carrying positions both ways. Entry 0
 * gives the start, entry 1 receives the position behind the match, and a wildcard writes to the
 * entry its number names. Templates stay cached under their id, so the caching tests use ids of
 * their own.
 */
#include <map>

#include "compiler/pattern.h"
#include "compiler_fixture.h"

namespace {

struct Lexed {
  int32_t* t;
  // The comma makes compilerInit run before lexer. The token array belongs to this object, which
  // frees it.
  explicit Lexed(const char* text) : t((compilerInit(), lexer(text))) {}
  ~Lexed() { std::free(t); }
};

struct MatchCase {
  int id;
  const char* templ;
  const char* text;
  int32_t start;
  int matched;
  std::map<int, int32_t> slots;  // entry 1 and the wildcard slots on a match
};

TEST(Pattern, Cases) {
  // Positions count tokens. In "(a + b) * c" the inner expression is tokens 1 to 3, so slot 2
  // holds 1, slot 3 holds 4, the position behind it, and entry 1 holds 5.
  const MatchCase cases[] = {
      {80, "(%2)", "(a + b) * c", 0, 1, {{1, 5}, {2, 1}, {3, 4}}},
      {80, "(%2)", "(a, b)", 0, 0, {}},
      {80, "(%2)", "()", 0, 0, {}},
      {80, "(%2)", "(a; b)", 0, 0, {}},
      {80, "(%2)", "x * (a[i])", 2, 1, {{1, 8}, {2, 3}, {3, 7}}},
      {900, "(&2)", "()", 0, 1, {{1, 2}, {2, 1}, {3, 1}}},
      {201, "printf(%2, %4)", "printf(f, (a, b))", 0, 1, {{1, 10}, {2, 2}, {3, 3}, {4, 4}, {5, 9}}},
      {200, "printf(%2)", "printf(f, a)", 0, 0, {}},
      {5, "if (%2) goto !4;", "if (x < 3) goto L;", 0, 1, {{1, 9}, {2, 2}, {3, 5}, {4, 7}}},
      {14, "for (&2; &4; &6) {", "for (;;) {", 0, 1,
       {{1, 6}, {2, 2}, {3, 2}, {4, 3}, {5, 3}, {6, 4}, {7, 4}}},
      {14, "for (&2; &4; &6) {", "for (i = 0; i < 3", 0, 0, {}},
      {14, "for (&2; &4; &6) {", "for (i = 0, j = 0; i < 3; i++) {", 0, 0, {}},
      {82, "[%2]", "a[b[c]] x", 1, 1, {{1, 7}, {2, 2}, {3, 6}}},
      {0, "!2 = !3;", "x = y;", 0, 1, {{1, 4}, {2, 0}, {3, 2}}},
      {0, "!2 = !3;", "x =", 0, 0, {}},
      {7, "!2:", "L: x", 0, 1, {{1, 2}, {2, 0}}},
      {901, " ! % &", "! % &", 0, 1, {{1, 3}}},
      {901, " ! % &", "x y z", 0, 0, {}},
      {902, "", "anything", 0, 1, {{1, 0}}},
  };
  for (const MatchCase& c : cases) {
    Lexed tk(c.text);
    int32_t r[18];
    for (int32_t& e : r) e = -7;
    r[0] = c.start;
    EXPECT_EQ(matchPattern(c.id, c.templ, tk.t, r), c.matched) << c.templ << " at " << c.text;
    EXPECT_EQ(r[0], c.start);
    if (!c.matched) {
      EXPECT_EQ(r[1], -7) << "entry 1 is kept on failure: " << c.text;
      continue;
    }
    for (auto [slot, pos] : c.slots) EXPECT_EQ(r[slot], pos) << c.templ << " slot " << slot;
  }
}

TEST(Pattern, TheFirstTextOfAnIdStays) {
  Lexed a("a"), b("b");
  int32_t r[4] = {0};
  EXPECT_EQ(matchPattern(910, "a", a.t, r), 1);
  EXPECT_EQ(matchPattern(910, "b", b.t, r), 0);
  EXPECT_EQ(matchPattern(910, "b", a.t, r), 1);
}

TEST(Pattern, SlotNumbersComeFromTheTemplateText) {
  // A program may assign to a number token; a template cached after that
  // still writes the slot its text names.
  Lexed tk("q r s");
  int32_t three = internToken("3");
  // If the slot came from this value, q would be recorded in entry 1 and not in entry 3.
  tokenVal[three] = 1;
  int32_t r[6] = {0, 0, 0, 0, 0, 0};
  int m = matchPattern(911, "!3 r !5", tk.t, r);
  // tokenVal is global, so the value goes back before the checks.
  tokenVal[three] = 3;
  EXPECT_EQ(m, 1);
  EXPECT_EQ(r[3], 0);
  EXPECT_EQ(r[5], 2);
  EXPECT_EQ(r[1], 3);
}

}  // namespace
