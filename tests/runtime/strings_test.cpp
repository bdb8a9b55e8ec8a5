// The string helpers when the heap refuses a block: linked with malloc and
// realloc wrapped (tests/runtime/CMakeLists.txt), so that the library's
// next call of either can be made to fail.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "runtime/vesk.h"
#include "tests/support/files.h"

namespace {

bool refuseMalloc, refuseRealloc;  // the next call fails

}  // namespace

extern "C" {
void* __real_malloc(size_t size);
void* __real_realloc(void* block, size_t size);

void* __wrap_malloc(size_t size) {
  if (refuseMalloc) {
    refuseMalloc = false;
    return nullptr;
  }
  return __real_malloc(size);
}

void* __wrap_realloc(void* block, size_t size) {
  if (refuseRealloc) {
    refuseRealloc = false;
    return nullptr;
  }
  return __real_realloc(block, size);
}
}

namespace {

// What a helper returned, released; "(null)" for null.
std::string take(char* s) {
  std::string text = s ? s : "(null)";
  free(s);
  return text;
}

// Makes standard input read the given text.
void feed(const char* text) {
  static TempDir dir;
  writeFile(dir / "words.txt", text);
  ASSERT_NE(std::freopen((dir / "words.txt").c_str(), "r", stdin), nullptr);
}

TEST(Strings, NullWhenTheHeapRefusesTheResult) {
  refuseMalloc = true;
  EXPECT_EQ(take(vStrCat(nullptr, "ab", "cd")), "(null)");
  refuseMalloc = true;
  EXPECT_EQ(take(vStrFmt(nullptr, "%d", 5)), "(null)");
  // Longer than the first buffer: the growth is refused.
  const std::string longText(300000, 'w');
  refuseRealloc = true;
  EXPECT_EQ(take(vStrFmt(nullptr, "%s", longText.c_str())), "(null)");
  EXPECT_FALSE(refuseMalloc || refuseRealloc);
}

TEST(Strings, AResultThatCannotShrinkIsKept) {
  refuseRealloc = true;
  EXPECT_EQ(take(vStrFmt(nullptr, "%s-%d", "x", 7)), "x-7");
  feed("alpha beta");
  refuseRealloc = true;
  EXPECT_EQ(take(vReadWord(nullptr)), "alpha");
  EXPECT_FALSE(refuseRealloc);
}

TEST(Strings, AWordLeftUnreadWhenTheHeapRefuses) {
  feed("  alpha beta");
  refuseMalloc = true;
  EXPECT_EQ(take(vReadWord(nullptr)), "(null)");
  EXPECT_EQ(take(vReadWord(nullptr)), "alpha");
  EXPECT_EQ(take(vReadWord(nullptr)), "beta");
  EXPECT_EQ(take(vReadWord(nullptr)), "(null)");  // the end of input
}

}  // namespace
