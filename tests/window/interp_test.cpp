// Programs through interp: what they draw reaches the frame files and a
// real X server exactly as the library draws it, and a program that waits
// for its window sees the user close it.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "tests/support/child.h"
#include "tests/support/files.h"
#include "tests/window/testwin.h"
#include "tests/window/xserver.h"

namespace {

// The drawing calls must stay the same, in the same order, as those in pixelDrawing below, since
// the tests compare the two results pixel by pixel. The closing vWait(0) produces the first frame
// file.
const char* const pixelProgram = R"(w = vOpenWin(96, 64, "interp drawing");
vFillRect(w, 40, 20, 3, 4, 3368601);
vDrawLine(w, 0, 63, 95, 0, vRgb8(255, 255, 0));
vFillOvalCent(w, 70, 40, 12, 9, 16711935);
vEch(w, 50, 2, 6, 16777215, 1052688);
vSetMode(w, VWinMode_Xor);
vFillRect(w, 30, 30, 60, 30, 65280);
vSetMode(w, 0);
vSetPix(w, 95, 63, 255);
vEchBox(w, 20, 1, 0, 40, 9, VWin_col16(4), -1);
vWait(0);
)";

void pixelDrawing(VWin* w) {
  vFillRect(w, 40, 20, 3, 4, 3368601);
  vDrawLine(w, 0, 63, 95, 0, vRgb8(255, 255, 0));
  vFillOvalCent(w, 70, 40, 12, 9, 16711935);
  vEch(w, 50, 2, 6, 16777215, 1052688);
  vSetMode(w, VWinMode_Xor);
  // 65280 is 0x00FF00; the rectangle covers the centre of the oval, where xor with 0xFF00FF gives
  // 0xFFFFFF. The order of oval, mode and rectangle therefore shows in the picture.
  vFillRect(w, 30, 30, 60, 30, 65280);
  vSetMode(w, 0);
  vSetPix(w, 95, 63, 255);
  // In a pixel window the 20 by 1 box grows to two whole glyphs, 32 by 16. Colours are RGB here,
  // so the index 4 goes through VWin_col16 first.
  vEchBox(w, 20, 1, 0, 40, 9, VWin_col16(4), -1);
}

// Positions and sizes are in cells and colours are indices, unlike in pixelProgram. The drawing
// calls have to match gridDrawing. The box covers cells (1, 1) to (4, 3), so the final print gives
// 3 as long as the line and oval drawn later leave its records alone.
const char* const gridProgram = R"(g = vOpenWinEx(10, 8, "interp grid");
vFillRect(g, 10, 8, 0, 0, 1);
vEchBox(g, 4, 3, 1, 1, 3, 14, 9);
vEch(g, 9, 7, 2, 4, 0);
vSetPix(g, 0, 7, 7);
vDrawLine(g, 0, 0, 9, 7, 6);
vFillOvalCent(g, 5, 4, 2, 2, 13);
vWait(0);
print vGetEch(g, 2, 2);
)";

void gridDrawing(VWin* g) {
  vFillRect(g, 10, 8, 0, 0, 1);
  vEchBox(g, 4, 3, 1, 1, 3, 14, 9);
  vEch(g, 9, 7, 2, 4, 0);
  vSetPix(g, 0, 7, 7);
  vDrawLine(g, 0, 0, 9, 7, 6);
  vFillOvalCent(g, 5, 4, 2, 2, 13);
}

class InterpWindows : public testing::Test {
 protected:
  // Runs interp on the program in the background.
  Child& start(const std::string& text, const char* video) {
    writeFile(dir / "prog.vk", text);
    return startFile(dir / "prog.vk", video);
  }
  Child& startFile(const std::filesystem::path& path, const char* video) {
    // emplace destroys the previous Child before it starts the new one, so a reference from an
    // earlier start or startFile is dead after the next call.
    interp.emplace(ChildRun{.argv = {INTERP, path.string()},
                            .env = {{"VESK_VIDEO", video}, {"VESK_FRAMES", dir.path.string()}}});
    return *interp;
  }
  std::vector<uint32_t> frame(int n, int* w, int* h) {
    char name[32];
    std::snprintf(name, sizeof name, "win0-%06d.png", n);
    // The tests that poll take an empty result to mean that the frame is not there yet.
    return readPng(dir / name, w, h);
  }

  TempDir dir;
  // Declared after dir and so destroyed before it: the child goes first, while the directory it
  // writes its frames to still exists.
  std::optional<Child> interp;
};

TEST_F(InterpWindows, PixelDrawingReachesTheFrameFilesExactly) {
  // finish waits for the program to end, so both frame files are complete before they are read.
  ASSERT_EQ(start(pixelProgram, "headless").finish().status, 0);
  TestWin want(96, 64);
  pixelDrawing(&want.win);
  int w = 0, h = 0;
  EXPECT_EQ(frame(1, &w, &h), want.pixels);  // vWait(0)
  EXPECT_EQ(w, 96);
  EXPECT_EQ(h, 64);
  EXPECT_EQ(frame(2, &w, &h), want.pixels);  // the flush at the end of the run
}

TEST_F(InterpWindows, GridDrawingReachesTheFrameFilesExactly) {
  ChildResult r = start(gridProgram, "headless").finish();
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "3\n");
  TestWin want = TestWin::grid(10, 8);
  gridDrawing(&want.win);
  int w = 0, h = 0;
  EXPECT_EQ(frame(1, &w, &h), want.pixels);
  // Ten cells of 16 pixels across and eight down.
  EXPECT_EQ(w, 160);
  EXPECT_EQ(h, 128);
}

TEST_F(InterpWindows, OnX11TheWindowShowsTheDrawingUntilTheUserClosesIt) {
  ASSERT_TRUE(startXvfb());
  // The added loop uses the program's own w and keeps the window open, so that its pixels can be
  // read before the close is sent.
  Child& run = start(std::string(pixelProgram) +
                         "for (; VWin_isClose(w) == 0;) {\n  vWait(20);\n}\nprints \"closed\";\n",
                     "x11");
  XWindowInfo xw;
  // Gives up after about 20 seconds; an id of 0 means that no window with this title has been
  // found.
  for (int i = 0; i < 2000 && !xw.id; i++) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    xw = findWindow("interp drawing");
  }
  ASSERT_NE(xw.id, 0u);
  EXPECT_EQ(xw.width, 96);
  EXPECT_EQ(xw.height, 64);
  TestWin want(96, 64);
  pixelDrawing(&want.win);
  // The frame file of the first flush exists once the window has been painted.
  int w, h;
  for (int i = 0; i < 2000 && frame(1, &w, &h).empty(); i++)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(readWindow(xw), want.pixels);
  ASSERT_TRUE(sendDeleteWindow("interp drawing"));
  ChildResult r = run.finish();
  EXPECT_EQ(r.status, 0);
  // The text comes after the loop, so it shows that the program saw the close and ran on to its
  // end.
  EXPECT_EQ(r.out, "closed\n");
}

// Resident memory in kB, from the process's status; -1 once it has gone.
long residentKb(pid_t pid, const char* field) {
  std::string status = readFile("/proc/" + std::to_string(pid) + "/status");
  size_t at = status.find(field);
  return at == std::string::npos ? -1 : std::atol(status.c_str() + at + std::strlen(field));
}

// A closed window gives back its framebuffer, so a program that opens
// window after window stays small (each one is 1.2 MB). The run is watched
// as it goes and stopped at the bound, so a leak costs this machine no more
// than the bound.
TEST_F(InterpWindows, OpeningWindowAfterWindowKeepsTheMemoryOfOne) {
  constexpr long boundKb = 64 * 1024;
  for (const char* video : {"headless", "x11"}) {
    SCOPED_TRACE(video);
    if (std::string(video) == "x11") {
      ASSERT_TRUE(startXvfb());
    }
    writeFile(dir / "many.vk",
              "for (i = 0; i < 10000; i++) {\n  w = vOpenWin(640, 480, \"many\");\n"
              "  vFillRect(w, 640, 480, 0, 0, i);\n}\nprints \"done\";\nvWait(-1);\n");
    // In a sanitized build freed blocks would wait in a quarantine of
    // 256 MB; without one they go back as in a plain build.
    const char* asan = std::getenv("ASAN_OPTIONS");
    Child run({.argv = {INTERP, (dir / "many.vk").string()},
               .env = {{"VESK_VIDEO", video},
                       {"ASAN_OPTIONS", std::string(asan ? asan : "") + ":quarantine_size_mb=0"}}});
    while (!run.waitForOutput("done\n", 0, std::chrono::milliseconds(50)) && !run.ended()) {
      long now = residentKb(run.pid(), "VmRSS:");
      ASSERT_LT(now, boundKb) << "still opening windows";
    }
    EXPECT_LT(residentKb(run.pid(), "VmHWM:"), boundKb);
    EXPECT_GT(residentKb(run.pid(), "VmHWM:"), 0);
    run.signal(SIGKILL);
    ChildResult r = run.finish();
    EXPECT_EQ(r.out, "done\n");
    EXPECT_EQ(r.err, "");
  }
}

// The window examples run until their window is closed: each must get to
// its first flush without an error.
TEST_F(InterpWindows, TheWindowExamplesRun) {
  for (const char* name : {"bouncing_ball", "glyph_screen", "shapes_modes"}) {
    SCOPED_TRACE(name);
    Child& run = startFile(std::string(EXAMPLES) + "/" + name + ".vk", "headless");
    int w = 0, h = 0;
    std::vector<uint32_t> first;
    for (int i = 0; i < 2000 && first.empty(); i++) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      first = frame(1, &w, &h);
    }
    // No one closes a headless window, so the example has to be killed. Its exit status then says
    // nothing, and the output is searched for an error instead.
    run.signal(SIGKILL);
    ChildResult r = run.finish();
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(r.out.find("error"), std::string::npos) << r.out;
    // The examples share one directory and the same frame names. A win0-000001.png left behind
    // would end the next example's wait at once, before it had drawn.
    for (const auto& f : std::filesystem::directory_iterator(dir.path))
      if (f.path().extension() == ".png") std::filesystem::remove(f.path());
  }
}

}  // namespace
