// The pixels of the drawing primitives, on in-memory windows.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <random>
#include <set>
#include <utility>

#include "tests/window/testwin.h"

namespace {

using Points = std::vector<std::pair<int, int>>;

using PointSet = std::set<std::pair<int, int>>;

// A pixel counts as lit when it is not 0, whatever its colour, so a test that uses this set has to
// draw in a colour other than black. Pairs are (x, y).
PointSet litPixels(const TestWin& t) {
  PointSet s;
  for (int y = 0; y < t.win.height; y++)
    for (int x = 0; x < t.win.width; x++)
      if (t.at(x, y)) s.insert({x, y});
  return s;
}

struct LineCase {
  int x0, y0, x1, y1;
  Points points;
};

TEST(DrawLine, EveryOctantPlotsItsPointsOnceBothEndsIncluded) {
  const LineCase cases[] = {
      {0, 0, 5, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
      {10, 10, 15, 12, {{10, 10}, {11, 10}, {12, 11}, {13, 11}, {14, 12}, {15, 12}}},
      {10, 10, 12, 15, {{10, 10}, {10, 11}, {11, 12}, {11, 13}, {12, 14}, {12, 15}}},
      {10, 10, 8, 15, {{10, 10}, {10, 11}, {9, 12}, {9, 13}, {8, 14}, {8, 15}}},
      {10, 10, 5, 12, {{10, 10}, {9, 10}, {8, 11}, {7, 11}, {6, 12}, {5, 12}}},
      {10, 10, 5, 8, {{10, 10}, {9, 10}, {8, 9}, {7, 9}, {6, 8}, {5, 8}}},
      {10, 10, 8, 5, {{10, 10}, {10, 9}, {9, 8}, {9, 7}, {8, 6}, {8, 5}}},
      {10, 10, 12, 5, {{10, 10}, {10, 9}, {11, 8}, {11, 7}, {12, 6}, {12, 5}}},
      {10, 10, 15, 8, {{10, 10}, {11, 10}, {12, 9}, {13, 9}, {14, 8}, {15, 8}}},
      {3, 4, 3, 4, {{3, 4}}},
      {2, 7, 6, 7, {{2, 7}, {3, 7}, {4, 7}, {5, 7}, {6, 7}}},
      {9, 3, 9, 0, {{9, 3}, {9, 2}, {9, 1}, {9, 0}}},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x0 << "," << c.y0 << " to " << c.x1 << "," << c.y1);
    TestWin t(20, 20);
    // In xor mode a pixel plotted twice would go dark again.
    vSetMode(&t.win, VWinMode_Xor);
    vDrawLine(&t.win, c.x0, c.y0, c.x1, c.y1, 0x123456);
    EXPECT_EQ(litPixels(t), PointSet(c.points.begin(), c.points.end()));
    // The set above ignores the colour; this count shows that the lit pixels hold exactly the one
    // drawn.
    EXPECT_EQ(t.count(0x123456), int(c.points.size()));
  }
}

TEST(DrawLine, ReversedLinePlotsTheSamePixelsAndXorTwiceRestores) {
  TestWin a(20, 20), b(20, 20);
  vDrawLine(&a.win, 0, 0, 5, 2, 0xFF);
  vDrawLine(&b.win, 5, 2, 0, 0, 0xFF);
  EXPECT_EQ(a.pixels, b.pixels);
  vSetMode(&a.win, VWinMode_Xor);
  // The fill is xored as well, so the first line's pixels become 0x0A0BF3 and the others 0x0A0B0C.
  // Restoring must therefore bring back two different values, not just black.
  vFillRect(&a.win, 20, 20, 0, 0, 0x0A0B0C);
  std::vector<uint32_t> before = a.pixels;
  vDrawLine(&a.win, 19, 0, 0, 13, 0xFFFFFF);
  EXPECT_NE(a.pixels, before);
  vDrawLine(&a.win, 19, 0, 0, 13, 0xFFFFFF);
  EXPECT_EQ(a.pixels, before);
}

TEST(DrawLine, IsClippedPerPixelAndFarEndsStillWork) {
  // The line has 20 points, x from -5 to 14, and the ten with x from 0 to 9 remain. The total
  // after the row count shows that no clipped point landed in another row.
  TestWin t(10, 10);
  vDrawLine(&t.win, -5, 5, 14, 5, 0xFF);
  EXPECT_EQ(t.rowCount(5, 0xFF), 10);
  EXPECT_EQ(t.count(0xFF), 10);
  TestWin d(10, 10);
  vDrawLine(&d.win, -3, -3, 20, 20, 0xFF);
  EXPECT_EQ(d.count(0xFF), 10);
  for (int i = 0; i < 10; i++) EXPECT_EQ(d.at(i, i), 0xFFu);

  // Ends 2^32 apart (what the whole walk plots, found once by walking it):
  // the window sees the minor step half way, on either side of the tie.
  const LineCase far[] = {
      {-INT32_MAX, 0, INT32_MAX, 1, {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}, {9, 1}}},
      {INT32_MAX, 1, -INT32_MAX, 0, {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}, {9, 1}}},
      {3, INT32_MIN, 4, INT32_MAX, {{4, 0}, {4, 1}, {4, 2}, {4, 3}, {4, 4}, {4, 5}, {4, 6}, {4, 7}, {4, 8}, {4, 9}}},
  };
  // At a tie the line stays on its start's side: the first line still has y = 0 at x = 0, and its
  // reverse still has y = 1 there. The third has no tie; it leaves column 3 after y = -1, so the
  // window sees column 4 alone.
  for (const LineCase& c : far) {
    SCOPED_TRACE(testing::Message() << c.x0 << "," << c.y0 << " to " << c.x1 << "," << c.y1);
    TestWin w(10, 10);
    vSetMode(&w.win, VWinMode_Xor);
    vDrawLine(&w.win, c.x0, c.y0, c.x1, c.y1, 0xFF);
    EXPECT_EQ(litPixels(w), PointSet(c.points.begin(), c.points.end()));
  }
}

// The pixels a whole walk plots, one by one with the per-pixel clip.
PointSet walkedLine(const TestWin& t, int64_t x, int64_t y, int64_t xe, int64_t ye) {
  PointSet s;
  int64_t dx = std::abs(xe - x), sx = xe >= x ? 1 : -1;
  int64_t dy = std::abs(ye - y), sy = ye >= y ? 1 : -1;
  // err weighs the two directions against each other. For (0, 0) to (5, 2) it starts at 3:
  // doubled, 6 is not below dx = 5, so only x moves, to (1, 0). Now err is 1 and doubled 2 passes
  // both tests, so the next point is (2, 1).
  int64_t err = dx - dy;
  for (;;) {
    if (x >= 0 && y >= 0 && x < t.win.width && y < t.win.height) s.insert({int(x), int(y)});
    // The end is tested after plotting and before stepping, so both ends are included and a line
    // of one point gives that point.
    if (x == xe && y == ye) return s;
    // Both tests must use this value from before either step; with an err already changed by the x
    // step, the y step would be decided differently.
    int64_t e2 = 2 * err;
    if (e2 > -dy) err -= dy, x += sx;
    if (e2 < dx) err += dx, y += sy;
  }
}

// Clipping before the walk gives exactly the pixels of the whole walk, for
// lines that cross, touch, start in or miss the window in every octant.
TEST(DrawLine, ClippedLinesPlotExactlyThePixelsOfTheWholeWalk) {
  std::mt19937 rnd(12);
  std::uniform_int_distribution<int> coord(-120, 160);
  for (int i = 0; i < 20000; i++) {
    int x0 = coord(rnd), y0 = coord(rnd), x1 = coord(rnd), y1 = coord(rnd);
    TestWin t(37, 23);
    // A pixel plotted twice in xor mode is dark again and missing from the set, so the comparison
    // also catches repeated points, which a plain copy would hide.
    vSetMode(&t.win, VWinMode_Xor);
    vDrawLine(&t.win, x0, y0, x1, y1, 0xFF);
    ASSERT_EQ(litPixels(t), walkedLine(t, x0, y0, x1, y1))
        << x0 << "," << y0 << " to " << x1 << "," << y1;
  }
}

// Filled pixels per row, top to bottom, of ovals drawn at (cx, cy) = (r, r)
// so that the box starts at the window's corner.
struct OvalCase {
  int rx, ry;
  std::vector<int> rows;
};

TEST(FillOvalCent, WorkedShapesHaveTheirRowCountsCentred) {
  const OvalCase cases[] = {
      {1, 1, {2, 2}},
      {2, 2, {4, 4, 4, 4}},
      {3, 3, {6, 6, 6, 6, 6, 6}},
      {4, 4, {6, 8, 8, 8, 8, 8, 8, 6}},
      {5, 5, {6, 8, 10, 10, 10, 10, 10, 10, 8, 6}},
      {8, 8, {8, 12, 14, 14, 16, 16, 16, 16, 16, 16, 16, 16, 14, 14, 12, 8}},
      {4, 2, {8, 8, 8, 8}},
  };
  for (const OvalCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "rx " << c.rx << " ry " << c.ry);
    // The box is 2 * rx wide and 2 * ry high and starts at (0, 0), so window row r is also row r
    // of the shape.
    TestWin t(2 * c.rx + 2, 2 * c.ry + 2);  // room beyond the box: the direct path
    vFillOvalCent(&t.win, c.rx, c.ry, c.rx, c.ry, 0xFF00);
    // The total comes first because the loop below looks only at the rows of the box; pixels drawn
    // under it would show up here alone.
    ASSERT_EQ(t.count(0xFF00), [&] {
      int s = 0;
      for (int n : c.rows) s += n;
      return s;
    }());
    for (int r = 0; r < 2 * c.ry; r++) {
      // The count alone would accept a shifted row, so both ends are checked too. A row of 6 in a
      // box 8 wide starts at (8 - 6) / 2 = 1 and ends at 6.
      int first = (2 * c.rx - c.rows[r]) / 2;
      EXPECT_EQ(t.rowCount(r, 0xFF00), c.rows[r]) << "row " << r;
      EXPECT_EQ(t.at(first, r), 0xFF00u) << "row " << r;
      EXPECT_EQ(t.at(first + c.rows[r] - 1, r), 0xFF00u) << "row " << r;
    }
  }
}

// Every pixel of the box by the ellipse inequality itself, at any radii.
TEST(FillOvalCent, MatchesTheEllipseTestPixelByPixel) {
  for (int rx = 1; rx <= 24; rx += 3)
    for (int ry = 1; ry <= 24; ry += 5) {
      TestWin t(60, 60);
      vFillOvalCent(&t.win, 30, 30, rx, ry, 0xFF);
      // (a, b) is the middle of the box in pixel indices, 3.5 for radius 4, and rr comes to rx *
      // ry - 0.1. At radius 4 the limit is 15.9 squared, 252.81. In row 0, v is -12.25: column 1
      // has u = -8.75 and a sum of 226.625, so it is lit; column 0 has u = -12.25 and 300.125, so
      // it stays dark. That gives the 6 pixels of the first row in the table above.
      double a = (2 * rx - 1) * 0.5, b = (2 * ry - 1) * 0.5;
      double rr = (a + 0.5) * (b + 0.5) - 0.1;
      for (int r = 0; r < 2 * ry; r++)
        for (int k = 0; k < 2 * rx; k++) {
          double u = b * (k - a), v = a * (r - b);
          uint32_t want = u * u + v * v <= rr * rr ? 0xFF : 0;
          ASSERT_EQ(t.at(30 - rx + k, 30 - ry + r), want)
              << rx << " " << ry << " " << k << " " << r;
        }
      EXPECT_EQ(litPixels(t).size(), size_t(t.count(0xFF)));
    }
}

TEST(FillOvalCent, AtTheCornerOnlyTheInsideQuarterAndNothingForNoRadius) {
  TestWin t(20, 20);
  vFillOvalCent(&t.win, 0, 0, 4, 4, 0xFF);
  // The lower right quarter of the radius-4 shape: rows 8, 8, 8, 6 halved.
  EXPECT_EQ(t.rowCount(0, 0xFF), 4);
  EXPECT_EQ(t.rowCount(3, 0xFF), 3);
  EXPECT_EQ(t.count(0xFF), 4 + 4 + 4 + 3);
  TestWin n(10, 10);
  // A zero or negative radius on one axis is enough to draw nothing, even if the other is
  // positive.
  vFillOvalCent(&n.win, 5, 5, 0, 3, 0xFF);
  vFillOvalCent(&n.win, 5, 5, 3, -1, 0xFF);
  EXPECT_EQ(n.count(0), 100);
}

// The size comes before the position in vFillRect. At the left edge, 4 columns from x = -2 leave
// 2, times 4 rows is 8; at the top, 4 rows from y = -3 leave 1, times 4 columns is 4.
TEST(FillRect, ClipsAtEveryEdge) {
  struct Case {
    int w, h, x, y, lit;
  } const cases[] = {
      {4, 4, -2, 3, 8},  // left
      {4, 4, 8, 3, 8},   // right
      {4, 4, 3, -3, 4},  // top
      {4, 4, 3, 9, 4},   // bottom
      {30, 30, -10, -10, 100}, {0, 5, 1, 1, 0}, {5, -1, 1, 1, 0}, {3, 3, 10, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " at " << c.x << "," << c.y);
    TestWin t(10, 10);
    vFillRect(&t.win, c.w, c.h, c.x, c.y, 0xABCDEF);
    EXPECT_EQ(t.count(0xABCDEF), c.lit);
  }
}

TEST(SetPix, OutsideTheFramebufferChangesNothing) {
  TestWin t(8, 6);
  // x and y need a check each: in a flat framebuffer 8 pixels wide, (8, 0) would otherwise be the
  // first pixel of row 1. The count covers the whole window, so such a wrapped write is seen.
  const int outside[][2] = {{-1, 0}, {0, -1}, {8, 0}, {0, 6}, {8, 6}, {-1, -1}};
  for (auto& p : outside) vSetPix(&t.win, p[0], p[1], 0xFF);
  EXPECT_EQ(t.count(0), 48);
  vSetPix(&t.win, 7, 5, 0xFF);
  EXPECT_EQ(t.at(7, 5), 0xFFu);
}

TEST(Modes, CombineEachPrimitiveAndUnknownModesLeavePixels) {
  // The bits are chosen so that the modes can be told apart: 0xF0 with 0x3C gives 0x3C for copy,
  // 0xFC for or, 0x30 for and, 0xCC for xor.
  const uint32_t p = 0x00F0F0F0, c = 0x003C3C0F;
  struct Case {
    int32_t mode;
    uint32_t want;
  } const cases[] = {
      {0, c}, {1, p | c}, {2, p & c}, {3, p ^ c}, {4, p}, {255, p}, {259, p ^ c},
  };
  // Mode 259 acts as 3, its low byte, while 4 and 255 match no mode and leave the pixel as it was.
  for (const Case& m : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << m.mode);
    auto each = [&](void (*draw)(VWin*)) {
      TestWin t(16, 16);
      // The background must go in before the mode is set, or it would itself be combined with the
      // empty window. Each shape drawn afterwards covers (4, 4), the pixel that is compared.
      vFillRect(&t.win, 16, 16, 0, 0, int32_t(p));
      vSetMode(&t.win, m.mode);
      draw(&t.win);
      return t.at(4, 4);
    };
    // The lambdas are passed as plain function pointers and so cannot capture; a static variable
    // is reachable without a capture.
    static int32_t col;
    col = int32_t(c);
    EXPECT_EQ(each([](VWin* w) { vSetPix(w, 4, 4, col); }), m.want);
    EXPECT_EQ(each([](VWin* w) { vFillRect(w, 6, 6, 2, 2, col); }), m.want);
    EXPECT_EQ(each([](VWin* w) { vDrawLine(w, 0, 0, 8, 8, col); }), m.want);
    EXPECT_EQ(each([](VWin* w) { vFillOvalCent(w, 5, 5, 3, 3, col); }), m.want);
  }
}

TEST(Modes, XorTwiceRestoresRectanglesAndOvals) {
  TestWin t(40, 30);
  vFillOvalCent(&t.win, 10, 10, 7, 5, 0x808080);
  std::vector<uint32_t> before = t.pixels;
  vSetMode(&t.win, VWinMode_Xor);
  // Both shapes are drawn in each pass and overlap from row 20 down. Xor does not depend on order,
  // so the overlap cancels too, as do the parts clipped at the edges.
  for (int k = 0; k < 2; k++) {
    vFillRect(&t.win, 50, 12, -5, 20, 0x00FF00);
    vFillOvalCent(&t.win, 20, 15, 9, 20, 0xFF0000);
  }
  EXPECT_EQ(t.pixels, before);
}

TEST(NegativeColours, DrawNothingInAnyModeOrWindow) {
  for (int32_t mode = 0; mode < 4; mode++)
    for (bool grid : {false, true}) {
      TestWin t = grid ? TestWin::grid(2, 2) : TestWin(32, 32);
      vFillRect(&t.win, 32, 32, 0, 0, grid ? 5 : 0x112233);
      std::vector<uint32_t> before = t.pixels;
      vSetMode(&t.win, mode);
      // In a cell window the colour is masked to four bits, which would turn -1 into entry 15 and
      // -16 into entry 0. The sign has to be tested before the mask.
      for (int32_t c : {-1, int32_t(0x80000000), -16}) {
        vSetPix(&t.win, 1, 1, c);
        vFillRect(&t.win, 2, 2, 0, 0, c);
        vDrawLine(&t.win, 0, 0, 1, 1, c);
        vFillOvalCent(&t.win, 1, 1, 1, 1, c);
      }
      EXPECT_EQ(t.pixels, before) << "mode " << mode << " grid " << grid;
    }
}

TEST(CellWindow, ScalesPositionsAndSizesAndReadsThePalette) {
  TestWin t = TestWin::grid(8, 8);
  // A cell is 16 pixels wide and high, so 2 by 1 cells at (3, 4) fill x from 48 to 79 and y from
  // 64 to 79.
  vFillRect(&t.win, 2, 1, 3, 4, 4);
  EXPECT_EQ(t.count(0xFF0000), 32 * 16);
  EXPECT_EQ(t.at(48, 64), 0xFF0000u);
  EXPECT_EQ(t.at(79, 79), 0xFF0000u);
  EXPECT_EQ(t.at(80, 64), 0u);
  vFillRect(&t.win, 1, 1, 0, 0, 20);  // 20 & 15 is 4
  EXPECT_EQ(t.at(15, 15), 0xFF0000u);
  vSetPix(&t.win, 7, 7, 2);  // the top-left pixel of cell (7, 7)
  EXPECT_EQ(t.at(112, 112), 0x00FF00u);
  EXPECT_EQ(t.at(113, 112), 0u);
  // Only the ends are scaled, not the thickness: the line is one pixel high, and 0 to 16 with both
  // ends included makes 17.
  vDrawLine(&t.win, 0, 7, 1, 7, 7);  // from pixel (0, 112) to (16, 112)
  EXPECT_EQ(t.rowCount(112, 0xFFFFFF), 17);
}

TEST(Colours, Rgb8SpillsAndCol16ReadsTheDefaultPalette) {
  EXPECT_EQ(vRgb8(255, 255, 0), 0xFFFF00);
  // Parts are not clamped: 256 in green carries into red as 1, and a blue of -1 makes the whole
  // colour -1, one of the negative colours that draw nothing.
  EXPECT_EQ(vRgb8(0, 256, 0), vRgb8(1, 0, 0));
  EXPECT_EQ(vRgb8(1, 2, 3), 0x010203);
  EXPECT_EQ(vRgb8(0, 0, -1), -1);
  EXPECT_EQ(VWin_col16(8), 0x555555);
  EXPECT_EQ(VWin_col16(15), 0xAAAAAA);
  EXPECT_EQ(VWin_col16(4), 0xFF0000);
  EXPECT_EQ(VWin_col16(20), 0xFF0000);
  // Unlike the drawing calls, this lookup accepts a negative index and masks it: -1 reads entry
  // 15, just as 20 reads entry 4.
  EXPECT_EQ(VWin_col16(-1), 0xAAAAAA);
}

// The calls without a result pass by returning at all. Of the two that answer, one gives -1 in
// place of a character, and the other reports the window as closed.
TEST(NullWindow, IsIgnoredByEveryDrawingCall) {
  vSetPix(nullptr, 0, 0, 0);
  vSetMode(nullptr, 1);
  vFillRect(nullptr, 1, 1, 0, 0, 0);
  vDrawLine(nullptr, 0, 0, 1, 1, 0);
  vFillOvalCent(nullptr, 1, 1, 1, 1, 0);
  vEch(nullptr, 0, 0, 1, 0, 0);
  vEchBox(nullptr, 1, 1, 0, 0, 1, 0, 0);
  EXPECT_EQ(vGetEch(nullptr, 0, 0), -1);
  EXPECT_EQ(VWin_isClose(nullptr), 1);
}

}  // namespace
