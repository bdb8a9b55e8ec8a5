// The window lifecycle on both backends: opening, flushing, closing,
// reopening, the window table's limits, and what the screen shows. Under
// x11 the screen is read back from a real X server; headless (and under x11
// too) every flush also leaves a frame file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "runtime/vesk.h"
#include "tests/support/child.h"
#include "tests/support/files.h"
#include "tests/support/wait.h"
#include "tests/window/xserver.h"

namespace {

VAlloc testMem{&VMem0};
VArgs testArgs{0, nullptr, 0};
// SetUp installs this owner as vMainArg, and the tests that call winOpen pass it by hand.
VComArg testOwner{&testMem, 0, 0, 0, &testArgs};

// Goes over the whole table instead of the windows a test remembers, so a test that stopped early
// at a failed ASSERT leaves nothing open for the next one.
void closeAll() {
  for (VWin* w : winTable) winClose(w);
}

// Returns a copy, so a picture taken before more drawing stays as it was. The window must be open,
// since closing sets pixels to null. The cast makes the product a size_t before it is added to the
// pointer.
std::vector<uint32_t> framebuffer(const VWin* w) {
  return std::vector<uint32_t>(w->pixels, w->pixels + size_t(w->width) * w->height);
}

class Windows : public testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    // The parameter picks the backend through the environment, so this must come before the test
    // opens a window. A failed ASSERT in SetUp makes gtest skip the test body.
    setenv("VESK_VIDEO", x11() ? "x11" : "headless", 1);
    if (x11()) {
      ASSERT_TRUE(startXvfb(GetParam() == "x11")) << "Xvfb did not start";
    }
    setenv("VESK_FRAMES", frames.path.c_str(), 1);
    vMainArg = &testOwner;
    closeAll();
  }
  void TearDown() override {
    // Windows are closed while the frame directory still exists; the frames member is destroyed
    // only after TearDown.
    closeAll();
    unsetenv("VESK_FRAMES");
  }
  // "x11" is a server with MIT-SHM, "x11_plain" one without.
  bool x11() const { return GetParam() != "headless"; }

  // Files are named by table slot and flush number: slot 0 at its first flush gives
  // /win0-000001.png. A later window in the same slot therefore uses the same names.
  std::string frameFile(const VWin* w, int n) const {
    char name[64];
    std::snprintf(name, sizeof name, "/win%d-%06d.png", int(w->slot), n);
    return frames.path.string() + name;
  }
  // The picture of frame n, checked for the window's size.
  std::vector<uint32_t> frame(const VWin* w, int n) const {
    int fw = 0, fh = 0;
    std::vector<uint32_t> px = readPng(frameFile(w, n), &fw, &fh);
    EXPECT_EQ(fw, w->width);
    EXPECT_EQ(fh, w->height);
    return px;
  }
  // What the screen shows of the window (headless: its last frame).
  std::vector<uint32_t> shown(const VWin* w) const {
    // The flush count doubles as the number of the last frame, so a headless window must have been
    // flushed at least once before this is called.
    if (!x11()) return frame(w, int(w->flushes.load()));
    // The X window is looked up by title, so a test should not have two windows open under one
    // title.
    XWindowInfo xw = findWindow(w->title);
    EXPECT_NE(xw.id, 0u) << "no window titled " << w->title;
    EXPECT_EQ(xw.width, w->width);
    EXPECT_EQ(xw.height, w->height);
    return readWindow(xw);
  }

  TempDir frames;
};

void drawCases(VWin* w) {
  vFillRect(w, 40, 20, 3, 4, 0x336699);
  vDrawLine(w, 0, 63, 95, 0, 0xFFFF00);
  vFillOvalCent(w, 70, 40, 12, 9, 0xFF00FF);
  vEch(w, 50, 2, 6, 0xFFFFFF, 0x101010);
  vSetMode(w, VWinMode_Xor);
  // The xor rectangle overlaps the oval: at its centre (70, 40) 0xFF00FF becomes 0xFFFFFF, while
  // untouched black becomes 0x00FF00. Drawing these in another order would give another picture.
  vFillRect(w, 30, 30, 60, 30, 0x00FF00);
  vSetMode(w, VWinMode_Set);
  // With the mode back to Set, this writes the last pixel of a 96 x 64 window, so the helper needs
  // a window of at least that size to draw everything.
  vSetPix(w, 95, 63, 0x0000FF);
}

TEST_P(Windows, AFlushShowsExactlyTheFramebufferAndDrawingAloneDoesNot) {
  VWin* w = vOpenWin(96, 64, "drawing cases");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(curWin, w);
  EXPECT_EQ(w->drawFlags, 7);
  EXPECT_EQ(VWin_isClose(w), 0);
  EXPECT_NE(w->hwnd.load(), nullptr);
  EXPECT_EQ(hwndTable[w->slot].load(), w->hwnd.load());
  EXPECT_EQ(framebuffer(w), std::vector<uint32_t>(96 * 64, 0));
  drawCases(w);
  // A wait of zero still flushes, which makes this frame 1.
  vWait(0);
  ASSERT_EQ(w->flushes.load(), 1u);
  EXPECT_EQ(shown(w), framebuffer(w));
  EXPECT_EQ(frame(w, 1), framebuffer(w));

  std::vector<uint32_t> before = framebuffer(w);
  vFillRect(w, 96, 10, 0, 0, 0xFFFFFF);
  // Only a real screen can tell here: headless, shown() would just read frame 1 again.
  if (x11()) {
    EXPECT_EQ(shown(w), before);
  }
  winRefresh(w);
  EXPECT_EQ(w->flushes.load(), 2u);
  EXPECT_EQ(shown(w), framebuffer(w));
  EXPECT_EQ(frame(w, 2), framebuffer(w));
}

TEST_P(Windows, OpenWinExMakesACellWindowAndClosesTheCurrentOne) {
  VWin* first = vOpenWin(50, 50, "first");
  ASSERT_NE(first, nullptr);
  VWin* w = vOpenWinEx(40, 25, "cells");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(VWin_isClose(first), 1);
  if (x11()) {
    EXPECT_EQ(findWindow("first").id, 0u);
  }
  EXPECT_EQ(curWin, w);
  // A cell is 16 pixels on each side, so 40 x 25 cells make 640 x 400 pixels.
  EXPECT_EQ(w->width, 640);
  EXPECT_EQ(w->height, 400);
  EXPECT_EQ(w->drawFlags, 0);
  EXPECT_EQ(w->cellW, 40);
  EXPECT_EQ(w->cellH, 25);
  // The 1000 cells are 40 * 25, and the OR is zero only if glyph, fg and bg are all zero.
  for (int i = 0; i < 1000; i++) EXPECT_EQ(w->cells[i].glyph | w->cells[i].fg | w->cells[i].bg, 0);
  for (int i = 0; i < 16; i++) EXPECT_EQ(w->palette[i], VWinPalette[i]);
  vEchBox(w, 40, 25, 0, 0, 3, 2, 9);
  // Overwrites the bottom right cell after the box has filled the grid with glyph 3, so vGetEch
  // must give 2 there.
  vEch(w, 39, 24, 2, 4, 0);
  vWait(0);
  EXPECT_EQ(shown(w), framebuffer(w));
  EXPECT_EQ(vGetEch(w, 39, 24), 2);
  // Closed, its cells are gone with its framebuffer: the grid reads as
  // outside, and drawing into it draws nothing.
  winClose(w);
  EXPECT_EQ(w->cells, nullptr);
  vEchBox(w, 40, 25, 0, 0, 3, 2, 9);
  EXPECT_EQ(vGetEch(w, 39, 24), -1);
  EXPECT_EQ(VWin_isClose(w), 1);
}

TEST_P(Windows, ClosingEndsTheWindowAndTheSameTitleOpensAgain) {
  VWin* old = nullptr;
  for (int round = 0; round < 3; round++) {
    SCOPED_TRACE(round);
    VWin* w = vOpenWin(32, 24, "again");
    ASSERT_NE(w, nullptr);
    if (old) {
      // The closed record is still held and read through old, so the new window must not take over
      // its address; otherwise old would seem open again.
      EXPECT_NE(w, old);
    }
    if (old) {
      EXPECT_EQ(VWin_isClose(old), 1);
    }
    // The colour changes with the round, so a picture left from an earlier round cannot pass for
    // this one.
    vFillRect(w, 32, 24, 0, 0, 0x00AA00 + round);
    vWait(0);
    EXPECT_EQ(shown(w), framebuffer(w));
    winClose(w);
    EXPECT_EQ(VWin_isClose(w), 1);
    EXPECT_EQ(hwndTable[w->slot].load(), nullptr);
    if (x11()) {
      EXPECT_EQ(findWindow("again").id, 0u);
    }
    winClose(w);  // returns at once
    // A closed window has given its framebuffer back: drawing into it
    // draws nothing, and flushing skips it.
    EXPECT_EQ(w->pixels, nullptr);
    vFillRect(w, 32, 24, 0, 0, 0xFF0000);
    vDrawLine(w, 0, 0, 31, 23, 0xFF0000);
    vWait(0);
    winFlush(w);
    EXPECT_EQ(w->flushes.load(), 1u);
    // access() returns nonzero when frame 2 does not exist. This holds even if the rounds share a
    // slot, because each window is flushed only once.
    EXPECT_NE(access(frameFile(w, 2).c_str(), F_OK), 0);
    old = w;
  }
}

TEST_P(Windows, ASeventeenthOpenReusesTheEntryOfAClosedWindow) {
  VWin* open[VWinMax];
  for (int i = 0; i < VWinMax; i++) {
    // winOpen leaves earlier windows open, which is what lets the table fill up. SetUp has closed
    // everything, so all VWinMax opens must succeed.
    open[i] = winOpen(&testOwner, 8, 8, ("many " + std::to_string(i)).c_str());
    ASSERT_NE(open[i], nullptr) << i;
  }
  EXPECT_EQ(winOpen(&testOwner, 8, 8, "one too many"), nullptr);
  for (int i = 0; i < VWinMax; i++) EXPECT_EQ(winTable[open[i]->slot], open[i]);
  winClose(open[5]);
  VWin* again = winOpen(&testOwner, 8, 8, "in a closed entry");
  ASSERT_NE(again, nullptr);
  // The slot is reused but the record is not: open[5] keeps reporting closed while again, in the
  // same slot, reports open.
  EXPECT_EQ(again->slot, open[5]->slot);
  EXPECT_EQ(winTable[again->slot], again);
  EXPECT_EQ(VWin_isClose(open[5]), 1);
  EXPECT_EQ(VWin_isClose(again), 0);
  // The old record stays usable, and still closed, while the entry is reused.
  vSetPix(open[5], 1, 1, 0xFF);
  winFlush(open[5]);
  EXPECT_EQ(open[5]->flushes.load(), 0u);
  vWait(0);
  EXPECT_EQ(again->flushes.load(), 1u);
  EXPECT_EQ(open[0]->flushes.load(), 1u);
}

TEST_P(Windows, BadSizesAndTitlesOpenNothing) {
  VWin* before[VWinMax];
  // A byte copy of the table; comparing it after the failed opens shows that none of them changed
  // an entry.
  std::memcpy(before, winTable, sizeof before);
  EXPECT_EQ(winOpen(&testOwner, 0, 10, "zero"), nullptr);
  EXPECT_EQ(winOpen(&testOwner, 10, -3, "negative"), nullptr);
  EXPECT_EQ(winOpen(&testOwner, 10, 10, nullptr), nullptr);
  EXPECT_EQ(winOpen(&testOwner, INT32_MAX, INT32_MAX, "no memory"), nullptr);
  EXPECT_EQ(vOpenWinEx(0, 5, "no cells"), nullptr);
  // INT32_MAX / 8 is 268435455 cells, and 16 pixels for each gives 4294967280, which does not fit
  // in an int32_t.
  EXPECT_EQ(vOpenWinEx(INT32_MAX / 8, 1, "too wide"), nullptr);
  EXPECT_EQ(vOpenWin(-1, 5, "negative"), nullptr);
  EXPECT_EQ(std::memcmp(before, winTable, sizeof before), 0);

  // Beyond the bounds nothing is allocated, and the current window stays.
  VWin* current = vOpenWin(8, 8, "current");
  ASSERT_NE(current, nullptr);
  // 65536 * 65536 is 2^32 pixels, a product that would wrap to 0 in 32 bits.
  EXPECT_EQ(vOpenWin(65536, 65536, "huge"), nullptr);
  EXPECT_EQ(vOpenWin(70000, 1, "wide"), nullptr);
  // 4096 cells are 65536 pixels, one more than the longest side allowed.
  EXPECT_EQ(vOpenWinEx(4096, 4096, "huge cells"), nullptr);
  EXPECT_EQ(curWin, current);
  EXPECT_EQ(VWin_isClose(current), 0);
}

// At four bytes a pixel, 8192 x 8192 is exactly 256 MiB and fits, while one more column does not.
// With a side of 65535, 1024 rows take 268431360 bytes and fit, but 1025 rows pass the bound. Both
// sides must be positive.
TEST(WindowSize, BoundIsASideOf65535AndAFramebufferOf256MiB) {
  const struct {
    int32_t w, h, fits;
  } cases[] = {{65535, 1, 1},    {1, 65535, 1},    {65536, 1, 0},        {1, 65536, 0},
               {8192, 8192, 1},  {8193, 8192, 0},  {65535, 1024, 1},     {65535, 1025, 0},
               {0, 1, 0},        {1, -1, 0},       {INT32_MAX, INT32_MAX, 0}};
  for (const auto& c : cases) EXPECT_EQ(winSizeFits(c.w, c.h), c.fits) << c.w << " x " << c.h;
}

TEST_P(Windows, ALongTitleIsCutTo255Characters) {
  std::string title(300, 'x');
  // Replaces ten characters without changing the length. The cut at 255 falls among the digits, so
  // the title must end in 01234, which shows where it was cut as well as how long it is.
  title.replace(250, 10, "0123456789");
  VWin* w = vOpenWin(20, 20, title.c_str());
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(std::string(w->title), title.substr(0, 255));
  if (x11()) {
    EXPECT_NE(findWindow(title.substr(0, 255)).id, 0u);
  }
}

TEST_P(Windows, WaitSleepsAtLeastItsTimeAndFlushesEveryWindow) {
  VWin* a = winOpen(&testOwner, 10, 10, "wait a");
  VWin* b = winOpen(&testOwner, 10, 10, "wait b");
  ASSERT_TRUE(a && b);
  auto t0 = std::chrono::steady_clock::now();
  vWait(130);
  // Only the lower bound is checked, as a busy machine may sleep longer. The steady clock is not
  // moved by changes to the system time.
  EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(130));
  EXPECT_EQ(a->flushes.load(), 1u);
  EXPECT_EQ(b->flushes.load(), 1u);
  // A null window means all open windows, so both counts go up.
  winRefresh(nullptr);
  EXPECT_EQ(a->flushes.load(), 2u);
  EXPECT_EQ(b->flushes.load(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Backends, Windows, testing::Values("headless", "x11", "x11_plain"),
                         [](const auto& info) { return info.param; });

// What only a real display has: a user and a window manager.
class X11Windows : public Windows {};

TEST_P(X11Windows, TheCloseBoxClosesTheWindow) {
  VWin* w = vOpenWin(40, 30, "close box");
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(sendDeleteWindow("close box"));
  // The close request arrives through the X server some time after it is sent, so the result is
  // polled for.
  EXPECT_TRUE(waitFor([&] { return VWin_isClose(w) == 1; }));
  // Read without waiting: the handle must already be cleared by the time VWin_isClose reports 1.
  EXPECT_EQ(hwndTable[w->slot].load(), nullptr);
  EXPECT_TRUE(waitFor([] { return findWindow("close box").id == 0; }));
  winClose(w);
  vFillRect(w, 40, 30, 0, 0, 0xFFFFFF);
  vWait(0);
  EXPECT_EQ(w->flushes.load(), 0u);
}

TEST_P(X11Windows, AWindowDestroyedOrKilledFromOutsideReportsClosed) {
  // windowclose destroys just the window, while windowkill has the server drop the client that
  // owns it. The kill comes last, so the window opened after the loop must work although that
  // connection is gone.
  for (const char* how : {"windowclose", "windowkill"}) {
    SCOPED_TRACE(how);
    std::string title = std::string("outside ") + how;
    VWin* w = vOpenWin(40, 30, title.c_str());
    ASSERT_NE(w, nullptr);
    XWindowInfo xw = findWindow(title);
    ASSERT_NE(xw.id, 0u);
    ASSERT_EQ(runChild({.argv = {"xdotool", how, std::to_string(xw.id)}}).status, 0);
    EXPECT_TRUE(waitFor([&] { return VWin_isClose(w) == 1; }));
    vWait(0);
  }
  // The process lives on, and the next window works.
  VWin* w = vOpenWin(20, 20, "after");
  ASSERT_NE(w, nullptr);
  vFillRect(w, 10, 20, 0, 0, 0x123456);
  vWait(0);
  EXPECT_EQ(shown(w), framebuffer(w));
}

TEST_P(X11Windows, AWindowTheServerCannotMakeIsClosedFromTheStart) {
  // A width of 40000 is within the library's limit of 65535, so a record is returned instead of
  // null, and the failure shows only through VWin_isClose.
  VWin* w = vOpenWin(40000, 2, "too wide for X");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(VWin_isClose(w), 1);
  vFillRect(w, 10, 2, 0, 0, 0xFF);
  vWait(0);
  EXPECT_EQ(w->flushes.load(), 0u);
}

// The probe's end is awaited by waitFor; finish() only collects it.
constexpr std::chrono::seconds kCollect{1};

TEST_P(X11Windows, TheProcessEntryWaitsForAnOpenWindow) {
  Child probe({.argv = {WIN_PROBE, "probe window"}, .timeLimit = kCollect});
  EXPECT_TRUE(waitFor([] { return findWindow("probe window").id != 0; }));
  // Gives a program that wrongly ends with its window open the time to do so before ended() is
  // checked.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(probe.ended()) << "the program ended with its window open";
  ASSERT_TRUE(sendDeleteWindow("probe window"));
  EXPECT_TRUE(waitFor([&] { return probe.ended(); }));
  ChildResult r = probe.finish();
  EXPECT_TRUE(!r.signalled && r.status == 0);
}

// Nobody can close a headless window, so the entry does not wait for one.
TEST(HeadlessEntry, DoesNotWaitForAWindowNobodyCanClose) {
  Child probe({.argv = {WIN_PROBE, "headless probe"},
               .env = {{"VESK_VIDEO", "headless"}},
               .timeLimit = kCollect});
  ASSERT_TRUE(waitFor([&] { return probe.ended(); })) << "the entry waited for a headless window";
  ChildResult r = probe.finish();
  EXPECT_TRUE(!r.signalled && r.status == 0);
}

// The inherited SetUp treats any value other than headless as x11, so a value added here must name
// a setup with a server.
INSTANTIATE_TEST_SUITE_P(Backends, X11Windows, testing::Values("x11"),
                         [](const auto& info) { return info.param; });

}  // namespace
