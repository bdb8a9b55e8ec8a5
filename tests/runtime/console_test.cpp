// vInput reading numbers from standard input.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "runtime/vesk.h"
#include "tests/support/files.h"

namespace {

// Makes standard input read the given text.
void feed(const std::string& text) {
  static TempDir dir;
  writeFile(dir / "vinput.txt", text);
  ASSERT_NE(std::freopen((dir / "vinput.txt").c_str(), "r", stdin), nullptr);
}

TEST(Console, InputReadsNumbersAndSkipsWordsThatAreNone) {
  feed("3.9\n  -3.9 1e3 abc 7x 12\n-\nnan");
  testing::internal::CaptureStdout();
  EXPECT_EQ(vInput(nullptr, "n? "), 3.9);
  EXPECT_EQ(vInput(nullptr, nullptr), -3.9);
  EXPECT_EQ(vInput(nullptr, ""), 1e3);
  EXPECT_EQ(vInput(nullptr, nullptr), 0);  // "abc" is consumed
  EXPECT_EQ(vInput(nullptr, nullptr), 7);  // the number leaves "x" unread
  EXPECT_EQ(vInput(nullptr, nullptr), 0);  // "x"
  EXPECT_EQ(vInput(nullptr, nullptr), 12);
  EXPECT_EQ(vInput(nullptr, nullptr), 0);  // a lone "-"
  EXPECT_TRUE(std::isnan(vInput(nullptr, nullptr)));
  EXPECT_EQ(vInput(nullptr, "end"), 0);  // end of input
  EXPECT_EQ(vInput(nullptr, nullptr), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "n? end");
}

TEST(Console, InputLeavesTheRestOfTheLine) {
  feed("5 rest\nnext\n");
  EXPECT_EQ(vInput(nullptr, nullptr), 5);
  char line[32];
  ASSERT_NE(std::fgets(line, sizeof line, stdin), nullptr);
  EXPECT_STREQ(line, " rest\n");
}

}  // namespace
