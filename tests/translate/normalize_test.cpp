#include "translate/normalize.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

std::string normalize(const std::string& text) {
  char* out = normalizeSource(text.c_str());
  std::string s = out;
  free(out);
  return s;
}

struct Case {
  const char* input;
  const char* output;  // without the final line feed
};

// Single lines as typed, and what the generated program sees.
const Case kLines[] = {
    {"pr 5;", "pr (5);"},
    {"PR I;", "pr (i);"},
    {"prlf;", "prlf();"},
    {"prsp;prlf;", "prsp();prlf();"},
    {"PRF 1.5 * 2;", "prf (1.5 * 2);"},
    {"pr a, b;", "pr (a, b);"},
    {"K = 3; pr K * 2;", "k = 3; pr (k * 2);"},
    {"int A; A = 1;", "int A; A = 1;"},
    {"IF (x) GO L1;", "if (x) go (L1);"},
    {"INT i; FOR (i=0;i<2;i++) { PR i; }", "int i; for (i=0;i<2;i++) { pr (i); }"},
    {"if (a) pr a; else pr b;", "if (a) pr (a); else pr (b);"},
    {"pr(5);", "pr(5);"},
    {"pr (5);", "pr (5);"},
    {"pr (a) + 1;", "pr (a) + 1;"},
    {"PRINTF(\"%d\", 3);", "printf(\"%d\", 3);"},
    {"pr go x;", "pr (go (x);"},
    {"pr x); pr y;", "pr (x); pr (y;"},
    {"pr 5 // note;", "pr (5 // note;"},
    {"/* PR */ x;", "/* pr (*/ x);"},
    {"  #define X 1  ", "  #define X 1"},
    {"prs \"a;b\";", "prs (\"a;b\");"},
    {"pr 1 + \"x", "pr (1 + \"x)"},
    {"   \t ", ""},
    {"prlf", "prlf()"},
    {"if (a) pr 1 else", "if (a) pr (1 else"},
    {"pr\tx;", "pr\t(x);"},
    // Only whole tokens fold, and only the listed words.
    {"Pr 1; WHILE (I) DO; ELSE; IN = PRX;", "Pr 1; WHILE (i) DO; ELSE; IN = PRX;"},
    // Literals run to the same quote; a backslash protects nothing.
    {"prs '\\'; pr 2;", "prs ('\\'); pr (2);"},
    // A ";" inside a for head ends no automatic parenthesis.
    {"for (pr 1; I < 2; I++) pr I;", "for (pr (1; i < 2; i++) pr (i);"},
    // "=//" is one operator that does not begin with "//": no comment.
    {"x =// PR 1", "x =// pr (1)"},
    {"x = 1; //PR 1", "x = 1; //PR 1"},
    {"do pr 1; while (0);", "do pr (1); while (0);"},
    {"if (x) { pr 1; } pr 2", "if (x) { pr (1); } pr (2)"},
    {"for (;;) pr 1", "for (;;) pr (1)"},
};

TEST(Normalize, LineTable) {
  for (const Case& c : kLines) {
    EXPECT_EQ(normalize(c.input), std::string(c.output) + "\n") << "input: " << c.input;
  }
}

TEST(Normalize, LinesOfAText) {
  EXPECT_EQ(normalize(""), "");
  EXPECT_EQ(normalize("\n"), "\n");
  EXPECT_EQ(normalize("if (x)\npr 5"), "if (x)\npr (5)\n");
  EXPECT_EQ(normalize("pr 1;\n\nPR 2;\n"), "pr (1);\n\npr (2);\n");
  // The parenthesis depth carries over from line to line, the flag does not.
  EXPECT_EQ(normalize("x = (1\npr 2;\n);pr 3;"), "x = (1\npr (2;\n);pr (3);\n");
}

// Both buffers grow: a line of more than 64 KiB after its insertions, and a
// result of more than 1 MiB.
TEST(Normalize, LongLinesAndTexts) {
  std::string line, expected;
  for (int i = 0; i < 10000; i++) {
    line += "pr 1;";
    expected += "pr (1);";
  }
  ASSERT_GT(expected.size(), 65536u);
  EXPECT_EQ(normalize(line), expected + "\n");

  std::string text, expectedText;
  for (int i = 0; i < 200000; i++) {
    text += "PR I;\n";
    expectedText += "pr (i);\n";
  }
  ASSERT_GT(expectedText.size(), 1048576u);
  EXPECT_EQ(normalize(text), expectedText);
}

TEST(Normalize, LineHelpers) {
  EXPECT_EQ(lineLength("ab\ncd"), 2u);
  EXPECT_EQ(lineSpan("ab\ncd"), 3u);
  EXPECT_EQ(lineLength("cd"), 2u);
  EXPECT_EQ(lineSpan("cd"), 2u);
  EXPECT_EQ(lineSpan(""), 0u);
  EXPECT_EQ(lineSpan("\n"), 1u);
  for (char c : std::string("09AZaz_")) EXPECT_TRUE(isIdentChar(c)) << c;
  for (char c : std::string(" .$@/`\x7f")) EXPECT_FALSE(isIdentChar(c)) << c;
  EXPECT_FALSE(isIdentChar(static_cast<char>(0xC3)));
}

// The message goes to standard output; the death test reads standard error.
void normalizeToStderr(const char* text) {
  dup2(2, 1);
  normalizeSource(text);
}

TEST(NormalizeDeathTest, CharacterOfNoClassEndsTheProcess) {
  EXPECT_EXIT(normalizeToStderr("x = a $ b;"), testing::ExitedWithCode(1),
              "^syntax error : \\$ b;\n$");
  EXPECT_EXIT(normalizeToStderr("pr 1;\nx @abcdefghijklmn"), testing::ExitedWithCode(1),
              "^syntax error : @abcdefghi\n$");
  EXPECT_EXIT(normalizeToStderr("x = 1;\r"), testing::ExitedWithCode(1), "^syntax error : \r\n$");
  EXPECT_EXIT(normalizeToStderr("s = \"\xC3\xA9\"; t = \xC3\xA9;"), testing::ExitedWithCode(1),
              "syntax error : ");
}

// Nothing after a comment or inside a literal is classified.
TEST(Normalize, CommentsAndLiteralsHideStrayCharacters) {
  EXPECT_EQ(normalize("x = 1; // $@\\"), "x = 1; // $@\\\n");
  EXPECT_EQ(normalize("prs \"$\\@\";"), "prs (\"$\\@\");\n");
  EXPECT_EQ(normalize("#include <a\\b>"), "#include <a\\b>\n");
}

}  // namespace
