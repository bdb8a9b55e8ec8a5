// printf over 32-bit words, checked against the C library's own printf on
// the values that the words stand for.
#include "vm/printf.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "compiler/tokens.h"
#include "vm/objects.h"
#include "vm/vmerror.h"

namespace {

std::string host(const char* fmt, ...) {
  char buf[8192];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  return buf;
}

// The two words, low first, that a double or a 64-bit integer occupies.
std::vector<int32_t> pair(uint64_t bits) {
  return {static_cast<int32_t>(bits), static_cast<int32_t>(bits >> 32)};
}
std::vector<int32_t> dbl(double d) {
  uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  return pair(bits);
}
std::vector<int32_t> cat(std::initializer_list<std::vector<int32_t>> parts) {
  std::vector<int32_t> w;
  for (const auto& p : parts) w.insert(w.end(), p.begin(), p.end());
  return w;
}

int32_t text(const char* s) { return objNewText(strdup(s)); }

struct Printed {
  int rc;
  std::string out;
  int32_t count;
};

Printed run(const char* format, std::vector<int32_t> words, int nwords = 6) {
  words.resize(6);
  int32_t count = -99;
  testing::internal::CaptureStdout();
  int rc = vmPrintf(format, words.data(), nwords, &count);
  return {rc, testing::internal::GetCapturedStdout(), count};
}

struct FormatCase {
  const char* format;
  std::vector<int32_t> words;
  std::string expect;
};

TEST(Printf, ConversionsMatchTheCLibrary) {
  int32_t hello = text("hello");
  const FormatCase cases[] = {
      {"%d %i %u %x %X %o", {-1, -7, -1, 255, 255, 8}, host("%d %i %u %x %X %o", -1, -7, -1u, 255, 255, 8)},
      {"[%c]", {'A'}, "[A]"},
      {"%hd %hhu %hx", {70000, 300, -1}, host("%hd %hhu %hx", 70000, 300, -1)},
      // long, size_t and ptrdiff_t are one word, as on the 32-bit target.
      {"%ld %lu %lx %zu %td %li", {-5, -1, -1, 7, -8, 9}, host("%d %u %x %u %d %i", -5, -1u, -1u, 7, -8, 9)},
      {"%lld|%llu", cat({pair(0xFFFFFFFFFFFFFFFEull), pair(0x8000000000000000ull)}),
       host("%lld|%llu", -2LL, 0x8000000000000000ull)},
      {"%jd %llx %qd", cat({pair(1ull << 40), pair(0x123456789ABCDEFull), pair(5)}),
       host("%lld %llx %lld", 1LL << 40, 0x123456789ABCDEFull, 5LL)},
      {"%f|%.3e|%g", cat({dbl(3.14159), dbl(-2.5e10), dbl(1e-5)}),
       host("%f|%.3e|%g", 3.14159, -2.5e10, 1e-5)},
      {"%a %F %E", cat({dbl(1.0), dbl(2.5), dbl(-0.0)}), host("%a %F %E", 1.0, 2.5, -0.0)},
      {"%G %A %lf", cat({dbl(1e100), dbl(0.1), dbl(7.25)}), host("%G %A %f", 1e100, 0.1, 7.25)},
      {"%Lf|%8.2lf", cat({dbl(-1.5), dbl(2.345)}), host("%f|%8.2f", -1.5, 2.345)},
      {"%*d|%-*d|", {6, 42, 4, 7}, host("%*d|%-*d|", 6, 42, 4, 7)},
      {"%+05d|% d|%#x|%#o|%'d|%-4d|", {42, 7, 255, 8, 1234567, 3},
       host("%+05d|% d|%#x|%#o|%'d|%-4d|", 42, 7, 255, 8, 1234567, 3)},
      {"%s|%.2s|%7s|%-7s|", {hello, hello, hello, hello}, host("%s|%.2s|%7s|%-7s|", "hello", "hello", "hello", "hello")},
      {"%p %p", {0, 0x40000000}, host("%p %p", nullptr, reinterpret_cast<void*>(0x40000000))},
      {"100%% %5%|", {}, "100% %|"},
      {"[%4096d]", {7}, host("[%4096d]", 7)},
      {"[%*d|%.*d]", {-4096, 1, -1, 2}, host("[%*d|%.*d]", -4096, 1, -1, 2)},
      {"no conversions\n", {}, "no conversions\n"},
  };
  for (const FormatCase& c : cases) {
    Printed p = run(c.format, c.words);
    EXPECT_EQ(p.rc, 0) << c.format << ": " << vmErrorText();
    EXPECT_EQ(p.out, c.expect) << c.format;
    EXPECT_EQ(p.count, static_cast<int32_t>(c.expect.size())) << c.format;
  }
  // The precision word of %.*f: the float takes the two words after it.
  Printed p = run("%.*f", cat({{3}, dbl(2.0 / 3)}));
  EXPECT_EQ(p.out, "0.667");
}

TEST(Printf, WordsRunOutAtTheCallsCount) {
  EXPECT_EQ(run("%d %d", {1, 2}, 2).out, "1 2");
  EXPECT_EQ(run("%f", dbl(0.5), 2).out, "0.500000");
  EXPECT_EQ(run("%d %d %d %d %d %d", {1, 2, 3, 4, 5, 6}).out, "1 2 3 4 5 6");

  const struct {
    const char* format;
    int nwords;
  } tooMany[] = {{"%d %d %d", 2}, {"%d %f", 2}, {"%lld %d", 2}, {"%*d %d", 2},
                 {"%d %d %d %d %d %d %d", 6}, {"%f %f %f %d", 6}};
  for (const auto& c : tooMany) {
    Printed p = run(c.format, {1, 2, 3, 4, 5, 6}, c.nwords);
    EXPECT_EQ(p.rc, 1) << c.format;
    EXPECT_EQ(p.out, "") << c.format;  // nothing of a refused format is printed
    EXPECT_EQ(std::string(vmErrorText()),
              "printf: the format needs more than " + std::to_string(c.nwords) + " values");
  }
}

TEST(Printf, RefusedConversions) {
  int32_t hello = text("hello");
  int32_t arrayHandle = objNewArray(2);
  const struct {
    const char* format;
    std::vector<int32_t> words;
    const char* error;
  } cases[] = {
      {"ab%n", {0}, "printf: %n is refused"},
      {"%hn", {0}, "printf: %n is refused"},
      {"%s", {5}, "printf: %s of something that is no text: number 5"},
      {"%s", {0}, "printf: %s of something that is no text: number 0"},
      {"x%d%s", {1, arrayHandle}, "printf: %s of something that is no text: array"},
      {"%ls", {hello}, "printf: unsupported conversion %ls"},
      {"%lc", {65}, "printf: unsupported conversion %lc"},
      {"%hf", {0, 0}, "printf: unsupported conversion %hf"},
      {"%1$d", {1}, "printf: positional arguments are not supported"},
      {"%*y", {1}, "printf: unsupported conversion %*y"},
      // Conversions that the C library knows and this printf does not: some
      // would read a value that is not there (an address of the host, or a
      // pointer to follow), %m prints the host's last error.
      {"[%b]", {1, 2, 3, 4}, "printf: unsupported conversion %b"},
      {"%B", {1}, "printf: unsupported conversion %B"},
      {"%S", {hello}, "printf: unsupported conversion %S"},
      {"%C", {65}, "printf: unsupported conversion %C"},
      {"%lS", {hello}, "printf: unsupported conversion %lS"},
      {"%m", {}, "printf: unsupported conversion %m"},
      {"ok %y", {}, "printf: unsupported conversion %y"},
      {"%ly", {}, "printf: unsupported conversion %ly"},
      {"%5k", {}, "printf: unsupported conversion %5k"},
      // Widths and precisions above 4096, written or given, whatever the
      // conversion; a negative '*' width is a '-' and its size.
      {"%.999999999f", {0, 1072693248}, "printf: precision 999999999 is above 4096"},
      {"%4097d", {1}, "printf: width 4097 is above 4096"},
      {"%-4097s", {hello}, "printf: width 4097 is above 4096"},
      {"%.5000s", {hello}, "printf: precision 5000 is above 4096"},
      {"%99999999999999999999999d", {1}, "printf: width 999999999999999999 is above 4096"},
      {"%*d", {4097, 1}, "printf: width 4097 is above 4096"},
      {"%*d", {-4097, 1}, "printf: width 4097 is above 4096"},
      {"%*d", {INT32_MIN, 1}, "printf: width 2147483648 is above 4096"},
      {"%.*f", {5000, 0, 0}, "printf: precision 5000 is above 4096"},
      {"%*.*f", {1, 99999, 0, 0}, "printf: precision 99999 is above 4096"},
      {"%4097%", {}, "printf: width 4097 is above 4096"},
  };
  for (const auto& c : cases) {
    Printed p = run(c.format, c.words);
    EXPECT_EQ(p.rc, 1) << c.format;
    EXPECT_EQ(p.out, "") << c.format;
    EXPECT_EQ(std::string(vmErrorText()).rfind(c.error, 0), 0u) << c.format << ": " << vmErrorText();
  }
}

TEST(Printf, FormatCutAfterPercentCountsAsTheCLibraryDoes) {
  // Also cut after flags, a width or a length (found by fuzzing: such a
  // spec must not reach the C library).
  for (const char* format : {"ab%", "ab%l", "ab%1", "ab%-5.2h", "ab%#"}) {
    Printed p = run(format, {});
    EXPECT_EQ(p.rc, 0) << format;
    EXPECT_EQ(p.out, "ab") << format;
    EXPECT_EQ(p.count, -1) << format;
  }
}

}  // namespace
