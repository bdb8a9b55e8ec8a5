// VESK_RECORD: the animated GIF of a headless run read back with Pillow
// (tests/window/gif_frames.py), frame for frame the PNG frame files of the
// same run, with the program's waits as frame times; two runs of the same
// program and session give the same bytes; a frame of more than 256 colours
// comes out close; a recording that cannot be written is said once.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/child.h"
#include "tests/support/files.h"

namespace {

// Six frames of a few colours, waits of 30 to 80 ms, then the last flush
// at the end; the session's key (awaited without a flush) picks the ball's
// colour.
const char* const program =
    "w = vOpenWin(64, 48, \"rec\");\n"
    "for (k = 0; k == 0;) { k = vInkey(w); }\n"
    "c = 16776960;\n"
    "if (k == 120) { c = 65535; }\n"
    "for (i = 0; i < 6; i++) {\n"
    "  vFillRect(w, 64, 48, 0, 0, vRgb8(10 * i, 20, 30));\n"
    "  vFillOvalCent(w, 10 + 8 * i, 24, 6, 6, c);\n"
    "  vWait(30 + 10 * i);\n"
    "}\n";

ChildResult record(const TempDir& dir, const std::string& name, const char* source) {
  std::filesystem::create_directory(dir / name);
  writeFile(dir / "p.vk", source);
  writeFile(dir / "session.txt", "0 key x\n");
  return runChild({.argv = {INTERP, (dir / "p.vk").string()},
                   .env = {{"VESK_VIDEO", "headless"},
                           {"VESK_INPUT", (dir / "session.txt").string()},
                           {"VESK_FRAMES", (dir / name).string()},
                           {"VESK_RECORD", (dir / name / "run.gif").string()}}});
}

ChildResult readBack(const TempDir& dir, const std::string& name, const char* tolerance = "0") {
  return runChild({.argv = {"/usr/bin/python3", std::string(TESTS_WINDOW) + "/gif_frames.py",
                            (dir / name / "run.gif").string(), (dir / name).string(), tolerance}});
}

TEST(Record, TheGifHoldsEveryFlushAtItsTimeAndTwoRunsAgree) {
  TempDir dir;
  for (const char* run : {"one", "two"}) {
    ChildResult r = record(dir, run, program);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
  }
  ChildResult check = readBack(dir, "one");
  EXPECT_EQ(check.status, 0) << check.out << check.err;
  EXPECT_EQ(check.out, "7 frames of 7, 30 40 50 60 70 80 0\n");
  EXPECT_EQ(readFile(dir / "one" / "run.gif"), readFile(dir / "two" / "run.gif"));
}

TEST(Record, AFrameOfManyColoursIsQuantisedClosely) {
  TempDir dir;
  ChildResult r = record(dir, "many",
                         "w = vOpenWin(64, 48, \"many\");\n"
                         "for (y = 0; y < 48; y++) {\n"
                         "  for (x = 0; x < 64; x++) { vSetPix(w, x, y, vRgb8(4 * x, 5 * y, 128)); }\n"
                         "}\n"
                         "vWait(20);\n");
  ASSERT_EQ(r.status, 0) << r.err;
  ChildResult check = readBack(dir, "many", "40");
  EXPECT_EQ(check.status, 0) << check.out << check.err;
}

TEST(Record, ARecordingThatCannotBeWrittenIsSaidOnce) {
  TempDir dir;
  writeFile(dir / "p.vk", "w = vOpenWin(8, 8, \"t\");\nvWait(1);\nvWait(1);\n");
  ChildResult r = runChild({.argv = {INTERP, (dir / "p.vk").string()},
                            .env = {{"VESK_VIDEO", "headless"},
                                    {"VESK_RECORD", (dir / "missing" / "run.gif").string()}}});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "interp: cannot write the recording " + (dir / "missing" / "run.gif").string() +
                       ": No such file or directory; nothing more is recorded\n");
}

}  // namespace
