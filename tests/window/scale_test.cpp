// VESK_SCALE under a real X server: the window is N times the framebuffer,
// each pixel an N x N block, a click reads back in the program's pixels;
// F11 asks the window manager for fullscreen (here wmclient, which makes
// the window larger), and the larger window shows the largest whole scale
// that fits, centred on black.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/support/child.h"
#include "tests/support/files.h"
#include "tests/support/wait.h"
#include "tests/window/xserver.h"

namespace {

bool xdotool(std::vector<std::string> args) {
  args.insert(args.begin(), "xdotool");
  return runChild({.argv = args, .timeLimit = std::chrono::seconds(20)}).status == 0;
}

// Blue with one red pixel at (10, 10) of 40 x 30; clicks and keys printed.
const char* const program =
    "w = vOpenWin(40, 30, \"scaled\");\n"
    "vFillRect(w, 40, 30, 0, 0, 255);\n"
    "vSetPix(w, 10, 10, 16711680);\n"
    "for (; VWin_isClose(w) == 0;) {\n"
    "  c = vMouseClick(w);\n"
    "  if (c) { printf(\"click %d %d\\n\", c & 32767, (c >> 15) & 32767); }\n"
    "  k = vInkey(w);\n"
    "  if (k) { printf(\"key %d\\n\", k); }\n"
    "  vWait(10);\n"
    "}\n";

// The colour of the framebuffer pixel that lands on window pixel x, y.
void expectPicture(const XWindowInfo& win, int scale, int left, int top) {
  std::vector<uint32_t> px;
  ASSERT_TRUE(waitFor([&] {
    px = readWindow(win);
    return !px.empty() && px[size_t(top + 10 * scale) * win.width + left + 10 * scale] == 0xFF0000;
  }));
  for (int y = 0; y < win.height; y++)
    for (int x = 0; x < win.width; x++) {
      int fx = x - left, fy = y - top;
      bool inside = fx >= 0 && fy >= 0 && fx < 40 * scale && fy < 30 * scale;
      uint32_t want = !inside ? 0 : fx / scale == 10 && fy / scale == 10 ? 0xFF0000 : 0x0000FF;
      ASSERT_EQ(px[size_t(y) * win.width + x], want) << "at " << x << ", " << y;
    }
}

TEST(Scale, ThreeTimesLargerThenFullscreenAtTheLargestWholeScale) {
  ASSERT_TRUE(startXvfb());
  TempDir dir;
  writeFile(dir / "p.vk", program);
  Child interp({.argv = {INTERP, (dir / "p.vk").string()},
                .env = {{"VESK_VIDEO", "x11"}, {"VESK_SCALE", "3"}},
                .timeLimit = std::chrono::seconds(60)});
  XWindowInfo win;
  ASSERT_TRUE(waitFor([&] { return (win = findWindow("scaled")).id != 0; }));
  EXPECT_EQ(win.width, 120);
  EXPECT_EQ(win.height, 90);
  expectPicture(win, 3, 0, 0);
  std::string id = std::to_string(win.id);
  ASSERT_TRUE(xdotool({"mousemove", "--window", id, "30", "30", "click", "1"}));
  EXPECT_TRUE(interp.waitForOutput("click 10 10\n", 0, std::chrono::seconds(20))) << interp.out();

  // 200 x 100 holds the picture three times (not five: 30 x 5 > 100).
  Child wm({.argv = {WMCLIENT, "fullscreen", "200", "100"}, .timeLimit = std::chrono::seconds(30)});
  ASSERT_TRUE(wm.waitForOutput("ready\n", 0, std::chrono::seconds(20)));
  ASSERT_TRUE(xdotool({"key", "--window", id, "F11"}));
  ASSERT_TRUE(wm.waitForOutput("fullscreen\n", 0, std::chrono::seconds(20)));
  ASSERT_TRUE(waitFor([&] { return (win = findWindow("scaled")).width == 200; }));
  expectPicture(win, 3, 40, 5);
  size_t before = interp.out().size();
  ASSERT_TRUE(xdotool({"mousemove", "--window", id, "70", "35", "click", "1"}));
  EXPECT_TRUE(interp.waitForOutput("click 10 10\n", before, std::chrono::seconds(20)));
  EXPECT_NE(interp.out().find("key 276\n"), std::string::npos) << "F11 reaches the program too";
  ASSERT_TRUE(sendDeleteWindow("scaled"));
  EXPECT_EQ(interp.finish().status, 0);
}

}  // namespace
