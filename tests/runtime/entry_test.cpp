// The process entry, through a program built on the runtime library.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

TEST(Entry, BuildsTheRecordsAndSeeds) {
  std::string cmd = std::string("'") + ENTRY_PROBE + "' one 'two words'";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[256];
  while (std::fgets(buf, sizeof buf, p)) out += buf;
  int status = pclose(p);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);  // vMain returned, no window was open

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
