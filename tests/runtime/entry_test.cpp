// The process entry, through a program built on the runtime library.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/support/child.h"

namespace {

TEST(Entry, BuildsTheRecordsAndSeeds) {
  ChildResult r = runChild({.argv = {ENTRY_PROBE, "one", "two words"}});
  ASSERT_FALSE(r.signalled);
  EXPECT_EQ(r.status, 0);  // vMain returned, no window was open
  const std::string& out = r.out;

  std::string expect = std::string("argc 3\nargv ") + ENTRY_PROBE +
                       "\nargv one\nargv two words\nargv end null\nleaveOpen 0\n"
                       "reserved 0 0\nmem VMem0 VMem0\nvMainArg same\n";
  ASSERT_EQ(out.substr(0, expect.size()), expect);
  // The seed is the time in seconds XOR 0x92D68CA2.
  long long drift = 99;
  ASSERT_EQ(std::sscanf(out.c_str() + expect.size(), "seed %lld", &drift), 1);
  EXPECT_LE(drift, 0);
  EXPECT_GE(drift, -2);
  EXPECT_NE(out.find("clock 1\n"), std::string::npos);
}

}  // namespace
