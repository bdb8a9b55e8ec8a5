// helpers.c built on the separate runtime sources and, with the real gcc,
// on the single file vesk1.c under crepl's command and under plain C11.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/child.h"
#include "tests/support/files.h"

namespace {

class Helpers : public testing::Test {
 protected:
  // The program's standard output; its exit status must be 0.
  std::string run(const std::string& exe) {
    ChildResult r = runChild({.argv = {exe},
                              .input = "  alpha\tbeta\n" + std::string(70000, 'w') + " gamma\n",
                              .env = {{"VESK_VIDEO", "headless"}}});
    EXPECT_EQ(r.status, 0);
    return r.out;
  }

  TempDir dir;
};

const char* const kExpected = "-12\nhelpers: 0 failed\n";

TEST_F(Helpers, SeparateSources) {
  EXPECT_EQ(run(SEPARATE_EXE), kExpected);
}

// No warning either way: crepl prints gcc's messages for every line.
TEST_F(Helpers, SingleFile) {
  const char* const flagSets[] = {
      "-Wall -Wextra -Wno-unused-function -Wno-unused-but-set-variable -Wno-unused-label -O0 "
      "-DVArch_X86_64 -DVGraph_X11 -DVDbgLv=1 -DVStatic=",
      "-std=c11 -Wall -Wextra -O2 -DVArch_X86_64 -DVGraph_X11",
      // External functions, and no X11 backend.
      "-Wall -Wextra -O0 -DVApi= -DVArch_X86_64",
  };
  for (const char* flags : flagSets) {
    const std::string exe = dir / "helpers";
    std::vector<std::string> gcc{"gcc"};
    std::istringstream words(flags);
    for (std::string w; words >> w;) gcc.push_back(w);
    gcc.insert(gcc.end(), {"-DVESK_SINGLE_FILE", "-I" VESK1_DIR, "-o", exe, HELPERS_C, "-lX11",
                           "-lXext", "-lpng", "-lpthread", "-lm", "-ldl"});
    ChildResult build = runChild({.argv = gcc});
    EXPECT_EQ(build.status, 0) << flags;
    EXPECT_EQ(build.err, "") << flags;
    EXPECT_EQ(run(exe), kExpected) << flags;
  }
}

}  // namespace
