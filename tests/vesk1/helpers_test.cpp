// helpers.c built on the separate runtime sources and, with the real gcc,
// on the single file vesk1.c under crepl's command and under plain C11.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string readAll(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

class Helpers : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "vesk1-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    std::ofstream in(dir / "in.txt", std::ios::binary);
    in << "  alpha\tbeta\n" << std::string(70000, 'w') << " gamma\n";
    setenv("VESK_VIDEO", "headless", 1);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Test paths hold no quote.
  static std::string quoted(const fs::path& p) {
    std::string q = "'";
    q += p.string();
    q += '\'';
    return q;
  }

  int shell(const std::string& command) {
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // The program's standard output; its exit status must be 0.
  std::string run(const fs::path& exe) {
    std::string command = quoted(exe);
    command += " < " + quoted(dir / "in.txt") + " > " + quoted(dir / "out.txt");
    EXPECT_EQ(shell(command), 0);
    return readAll(dir / "out.txt");
  }

  fs::path dir;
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
    const fs::path exe = dir / "helpers";
    const fs::path err = dir / "gcc.txt";
    std::string command = "gcc ";
    command += flags;
    command += " -DVESK_SINGLE_FILE -I" + quoted(VESK1_DIR) + " -o " + quoted(exe) + " " +
               quoted(HELPERS_C) + " -lX11 -lXext -lpng -lpthread -lm -ldl 2> " + quoted(err);
    int status = shell(command);
    EXPECT_EQ(status, 0) << flags;
    EXPECT_EQ(readAll(err), "") << flags;
    EXPECT_EQ(run(exe), kExpected) << flags;
  }
}

}  // namespace
