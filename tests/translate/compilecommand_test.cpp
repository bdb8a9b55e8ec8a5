#include "translate/compilecommand.h"

#include <gtest/gtest.h>

namespace {

// The Linux form of the compile commands, word for word as the README states
// them for crepl and korun.
TEST(CompileCommand, CreplAndKorun) {
  EXPECT_EQ(
      compileCommand("-O0", "tmp.exe"),
      "gcc -Wall -Wextra -Wl,-s,-Map,tmp_map.txt -Wno-unused-function "
      "-Wno-unused-but-set-variable -Wno-unused-label -O0 -DVArch_X86_64 -DVGraph_X11 "
      "-DVDbgLv=1 -DVStatic= -I./vesk1 -o tmp.exe tmp.c -lX11 -lXext -lpng -lpthread -lm -ldl");
  EXPECT_EQ(
      compileCommand("-Os", "'cache/a b.c.exe'"),
      "gcc -Wall -Wextra -Wl,-s,-Map,tmp_map.txt -Wno-unused-function "
      "-Wno-unused-but-set-variable -Wno-unused-label -Os -DVArch_X86_64 -DVGraph_X11 "
      "-DVDbgLv=1 -DVStatic= -I./vesk1 -o 'cache/a b.c.exe' tmp.c -lX11 -lXext -lpng -lpthread "
      "-lm -ldl");
}

// What the single file's check and its precompiled header take: the
// command's compiling options, in its order, and nothing of the link.
TEST(CompileCommand, OptionsWithoutLinkOrFiles) {
  EXPECT_EQ(compileOptions("-O0"),
            (std::vector<std::string>{"-Wall", "-Wextra", "-Wno-unused-function",
                                      "-Wno-unused-but-set-variable", "-Wno-unused-label", "-O0",
                                      "-DVArch_X86_64", "-DVGraph_X11", "-DVDbgLv=1",
                                      "-DVStatic="}));
}

}  // namespace
