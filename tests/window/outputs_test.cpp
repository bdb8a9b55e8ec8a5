// Window outputs that cannot be made: each gives one line on standard error
// naming what and why, and the program goes on as it would without them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/smallfs.h"
#include "tests/support/child.h"
#include "tests/support/files.h"
#include "tests/window/xserver.h"

namespace fs = std::filesystem;

namespace {

// interp on the program, in a folder of its own, with the environment
// changed as given.
class Outputs : public testing::Test {
 protected:
  ChildResult interp(const std::string& program, std::vector<EnvChange> env) {
    writeFile(dir / "prog.vk", program);
    return runChild(ChildRun{.argv = {INTERP, "prog.vk"}, .dir = dir.path, .env = std::move(env)});
  }

  TempDir dir;
};

// Two windows, each asked whether it is closed, and a flush of each.
const char* const twoWindows =
    "w = vOpenWin(16, 16, \"one\"); print VWin_isClose(w); vWait(0);\n"
    "w = vOpenWin(16, 16, \"two\"); print VWin_isClose(w); vWait(0);\n"
    "print 7;\n";

TEST_F(Outputs, UnknownVideoOrMissingDisplayIsOneLineAndTheProgramGoesOn) {
  int n = 99;  // a display with no server
  while (fs::exists("/tmp/.X11-unix/X" + std::to_string(n))) n++;
  const std::string none = ":" + std::to_string(n);
  const struct {
    std::vector<EnvChange> env;
    std::string out, err;
  } cases[] = {
      {{{"VESK_VIDEO", "bogus"}},
       "0\n0\n7\n",
       "interp: unknown VESK_VIDEO value \"bogus\" (x11, headless); windows stay headless\n"},
      {{{"VESK_VIDEO", "x11"}, {"DISPLAY", none}},
       "1\n1\n7\n",
       "interp: cannot open display " + none + "; windows stay closed\n"},
      {{{"VESK_VIDEO"}, {"DISPLAY", none}},
       "1\n1\n7\n",
       "interp: cannot open display " + none + "; windows stay closed\n"},
      {{{"VESK_VIDEO", "x11"}, {"DISPLAY"}},
       "1\n1\n7\n",
       "interp: cannot open a display: DISPLAY is not set; windows stay closed\n"},
  };
  for (const auto& c : cases) {
    ChildResult r = interp(twoWindows, c.env);
    EXPECT_EQ(r.status, 0) << c.err;
    EXPECT_EQ(r.out, c.out) << c.err;
    EXPECT_EQ(r.err, c.err);
  }
}

TEST_F(Outputs, AWindowTheServerRefusesIsNamedAndStaysClosed) {
  ASSERT_TRUE(startXvfb()) << "Xvfb did not start";
  ChildResult r = interp(
      "w = vOpenWin(40000, 2, \"wide\"); print VWin_isClose(w); vWait(0);\n"
      "w = vOpenWin(8, 8, \"fits\"); print VWin_isClose(w);\n",
      {{"VESK_VIDEO", "x11"}});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "1\n0\n");
  EXPECT_EQ(r.err, "interp: cannot show a window of 40000 x 2 on display " +
                       std::string(getenv("DISPLAY")) +
                       ": X takes at most 32767 pixels a side; it stays closed\n");
}

// Frames of noise, so that each PNG is as large as its pixels.
const char* const noisyFrames =
    "w = vOpenWin(48, 48, \"noise\");\n"
    "for (f = 0; f < 12; f++) {\n"
    "  for (y = 0; y < 48; y++) { for (x = 0; x < 48; x++) { vSetPix(w, x, y, vRnd(16777216)); } "
    "}\n"
    "  vWait(0);\n"
    "}\n"
    "print f;\n";

TEST_F(Outputs, AFramesFolderThatCannotBeWrittenIsNamedOnce) {
  std::string missing = (dir / "missing").string();
  ChildResult r = interp(noisyFrames, {{"VESK_VIDEO", "headless"}, {"VESK_FRAMES", missing}});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "12\n");
  EXPECT_EQ(r.err, "interp: cannot write the frame " + missing +
                       "/win0-000001.png: No such file or directory; frames are not kept\n");
}

// The disk fills in the middle of a frame: that frame is removed, the
// frames before it stay whole, and the program runs to its end.
TEST_F(Outputs, AFullDiskEndsTheFramesWithOneLineAndLeavesNoHalfFile) {
  SmallFs disk(32);
  if (disk.path.empty()) GTEST_SKIP() << disk.skip;
  ChildResult r = interp(noisyFrames, {{"VESK_VIDEO", "headless"}, {"VESK_FRAMES", disk.path}});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "12\n");
  auto frame = [&](int n) {
    char name[32];
    std::snprintf(name, sizeof name, "/win0-%06d.png", n);
    return disk.path + name;
  };
  int kept = 0;
  while (fs::exists(frame(kept + 1))) kept++;
  ASSERT_GT(kept, 0);
  ASSERT_LT(kept, 12);
  EXPECT_EQ(r.err, "interp: cannot write the frame " + frame(kept + 1) +
                       ": No space left on device; frames are not kept\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(disk.path), fs::directory_iterator()), kept);
  for (int n = 1; n <= kept; n++) {
    int w = 0, h = 0;
    EXPECT_EQ(readPng(frame(n), &w, &h).size(), 48u * 48u) << frame(n);
  }
}

}  // namespace
