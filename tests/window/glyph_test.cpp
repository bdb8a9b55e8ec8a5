// The glyph patterns, glyph drawing and the cell records.
#include <gtest/gtest.h>

#include <string>

#include "tests/window/testwin.h"

namespace {

// The glyphs lie back to back in one string, each as 16 rows of 16 characters, so glyph 2, row 1,
// column 4 is at 512 + 16 + 4 = 532. The arguments are not checked: a col of 16 would quietly read
// the next row.
char cellOf(int glyph, int row, int col) {
  return VGlyphPatterns[glyph * 256 + row * 16 + col];
}

std::string rowOf(int glyph, int row) {
  return std::string(&VGlyphPatterns[glyph * 256 + row * 16], 16);
}

TEST(GlyphPatterns, GeometricGlyphsFollowTheirRules) {
  // Ten glyphs of 256 cells make 2560. It is an ASSERT because the lookups below index up to 2559
  // and must not run on a shorter table.
  ASSERT_EQ(std::string(VGlyphPatterns).size(), 2560u);
  for (int r = 0; r < 16; r++)
    for (int c = 0; c < 16; c++) {
      SCOPED_TRACE(testing::Message() << "row " << r << " col " << c);
      // A band three cells wide along the main diagonal, cut off at the edges: row 0 has columns 0
      // and 1, row 5 has 4 to 6, row 15 has 14 and 15.
      bool diag = c >= std::max(0, r - 1) && c <= std::min(15, r + 1);
      EXPECT_EQ(cellOf(0, r, c), '.');
      EXPECT_EQ(cellOf(1, r, c), '*');
      EXPECT_EQ(cellOf(4, r, c), r == 7 || r == 8 ? '*' : '.');
      EXPECT_EQ(cellOf(5, r, c), c == 7 || c == 8 ? '*' : '.');
      EXPECT_EQ(cellOf(9, r, c), diag ? '*' : '.');
      // Glyph 9 is held to the band itself; 8 must be its mirror image and 3 the union of the two.
      EXPECT_EQ(cellOf(8, r, c), cellOf(9, r, 15 - c));
      EXPECT_EQ(cellOf(3, r, c), cellOf(8, r, c) == '*' || cellOf(9, r, c) == '*' ? '*' : '.');
    }
}

TEST(GlyphPatterns, DiscFaceAndDiamondAreExactlyAsDrawn) {
  // Row 4 has 13 stars where its mirror row 11 has 14, so the disc is not symmetric. Evening it
  // out would break this test and the pixel count of 171 further down.
  const char* disc[16] = {
      "................", "....********....", "...**********...", "..************..",
      "..*************.", ".**************.", ".**************.", ".**************.",
      ".**************.", ".**************.", ".**************.", ".**************.",
      "..************..", "...**********...", "....********....", "................"};
  const char* face[16] = {
      "................", "....********....", "...**********...", "..************..",
      "..*************.", ".***..****..***.", ".***..****..***.", ".***..****..***.",
      ".**************.", ".**************.", ".**************.", ".***..****..***.",
      "..****....****..", "...**********...", "....********....", "................"};
  const char* diamond[16] = {
      ".......**.......", "......****......", ".....******.....", "....********....",
      "...**********...", "..************..", ".**************.", "****************",
      ".**************.", "..************..", "...**********...", "....********....",
      ".....******.....", "......****......", ".......**.......", "................"};
  for (int r = 0; r < 16; r++) {
    EXPECT_EQ(rowOf(2, r), disc[r]) << "row " << r;
    EXPECT_EQ(rowOf(6, r), face[r]) << "row " << r;
    EXPECT_EQ(rowOf(7, r), diamond[r]) << "row " << r;
  }
}

TEST(DrawGlyph, EveryPatternDrawsFgAndBgAndIgnoresTheMode) {
  for (int g = 0; g < 10; g++) {
    TestWin t(16, 16);
    // The grey makes xor visible: 0xFFFFFF would come out as 0x888888 and 0x000001 as 0x777776.
    // Over black, xor would give the plain colours and prove nothing.
    vFillRect(&t.win, 16, 16, 0, 0, 0x777777);
    vSetMode(&t.win, VWinMode_Xor);
    vEch(&t.win, 0, 0, g, 0xFFFFFF, 0x000001);
    for (int r = 0; r < 16; r++)
      for (int c = 0; c < 16; c++)
        ASSERT_EQ(t.at(c, r), cellOf(g, r, c) == '*' ? 0xFFFFFFu : 0x000001u)
            << "glyph " << g << " row " << r << " col " << c;
  }
}

TEST(DrawGlyph, NegativeColoursLeaveTheirPixelsAndOtherNumbersDrawNothing) {
  TestWin t(16, 16);
  vFillRect(&t.win, 16, 16, 0, 0, 0x123456);
  vEch(&t.win, 0, 0, 4, -1, 0xFF);  // only the background is punched
  // Glyph 4 has its bar in rows 7 and 8, so (0, 7) is a foreground pixel and keeps the fill, while
  // (0, 6) is background and is painted.
  EXPECT_EQ(t.at(0, 7), 0x123456u);
  EXPECT_EQ(t.at(0, 6), 0xFFu);
  vEch(&t.win, 0, 0, 4, 0xEE, -1);  // the bar over the picture
  EXPECT_EQ(t.at(3, 8), 0xEEu);
  EXPECT_EQ(t.at(3, 9), 0xFFu);
  std::vector<uint32_t> before = t.pixels;
  for (int g : {-1, 10, 1000}) vEch(&t.win, 0, 0, g, 0, 0);
  EXPECT_EQ(t.pixels, before);
}

TEST(DrawGlyph, PixelWindowClipsAndRecordsNothing) {
  TestWin t(32, 32);
  vEch(&t.win, -8, 0, 1, 0xFF, 0);
  // The solid glyph spans x -8 to 7, which leaves 8 of its 16 columns inside the window.
  EXPECT_EQ(t.count(0xFF), 8 * 16);
  EXPECT_EQ(t.at(7, 15), 0xFFu);
  EXPECT_EQ(t.at(8, 0), 0u);
  TestWin d(40, 40);
  vEch(&d.win, 5, 5, 2, 0xFFFFFF, 0);
  EXPECT_EQ(d.at(5 + 4, 5 + 1), 0xFFFFFFu);  // the disc's top row starts at column 4
  EXPECT_EQ(d.at(5 + 3, 5 + 1), 0u);
  // The stars of the disc, row by row: 8 + 10 + 12 + 13 + 7 * 14 + 12 + 10 + 8.
  EXPECT_EQ(d.count(0xFFFFFF), 171);
  EXPECT_EQ(vGetEch(&d.win, 5, 5), -1);  // no grid
}

TEST(CellRecords, EchDrawsAndRecordsResolvedColours) {
  TestWin t = TestWin::grid(20, 15);
  vEch(&t.win, 2, 3, 1, 4, 0);
  for (int y = 48; y < 64; y++)
    for (int x = 32; x < 48; x++) ASSERT_EQ(t.at(x, y), 0xFF0000u);
  EXPECT_EQ(t.count(0xFF0000), 256);
  // Records are stored row by row, so cell (2, 3) of a grid 20 wide is index 62. Its pixels are x
  // 32 to 47 and y 48 to 63.
  const Ech& e = t.cells[3 * 20 + 2];
  EXPECT_EQ(e.glyph, 1);
  // The record holds the RGB value that index 4 selects, not the index.
  EXPECT_EQ(e.fg, 0xFF0000);
  EXPECT_EQ(e.bg, 0);
  EXPECT_EQ(vGetEch(&t.win, 2, 3), 1);
  EXPECT_EQ(vGetEch(&t.win, 3, 3), 0);
  // Index 19 selects entry 3 for either colour.
  vEch(&t.win, 0, 0, 4, 19, 19);
  EXPECT_EQ(t.cells[0].fg, 0x00FFFF);
  EXPECT_EQ(t.cells[0].bg, 0x00FFFF);
  EXPECT_EQ(t.at(0, 0), 0x00FFFFu);
}

TEST(CellRecords, EchBoxFillsAndRecordsABoxOverThePicture) {
  TestWin t = TestWin::grid(20, 15);
  vFillRect(&t.win, 20, 15, 0, 0, 1);  // blue
  vEchBox(&t.win, 3, 2, 0, 0, 7, 15, -1);
  for (int cy = 0; cy < 15; cy++)
    for (int cx = 0; cx < 20; cx++)
      EXPECT_EQ(vGetEch(&t.win, cx, cy), cx < 3 && cy < 2 ? 7 : 0) << cx << "," << cy;
  EXPECT_EQ(t.count(0xAAAAAA), 6 * 128);  // a diamond has 128 foreground pixels
  EXPECT_EQ(t.at(0, 0), 0x0000FFu);       // background kept
  EXPECT_EQ(t.at(7, 0), 0xAAAAAAu);
  // A background of -1 is recorded as it is, not looked up as a colour index.
  EXPECT_EQ(t.cells[1].bg, -1);
}

TEST(CellRecords, OutsideTheGridIsNeitherShownNorRecorded) {
  TestWin t = TestWin::grid(4, 3);
  vEch(&t.win, -1, 0, 1, 7, 7);
  // Column 4 needs its own check: flattened to an index it would be 0 * 4 + 4, which is the valid
  // cell (0, 1).
  vEch(&t.win, 4, 0, 1, 7, 7);
  vEch(&t.win, 0, 3, 1, 7, 7);
  EXPECT_EQ(t.count(0), 64 * 48);
  for (const Ech& e : t.cells) EXPECT_EQ(e.glyph, 0);
  const int outside[][2] = {{-1, 0}, {0, -1}, {4, 0}, {0, 3}, {100, 100}};
  for (auto& p : outside) EXPECT_EQ(vGetEch(&t.win, p[0], p[1]), -1);
  // A box reaching past the grid records only its cells inside.
  vEchBox(&t.win, 10, 10, 2, 1, 9, 7, 0);
  // The box starts at (2, 1), so columns 2 and 3 of rows 1 and 2 are inside; (3, 2) is the last of
  // them and (1, 1) lies just left of the box.
  EXPECT_EQ(vGetEch(&t.win, 3, 2), 9);
  EXPECT_EQ(vGetEch(&t.win, 1, 1), 0);
}

TEST(CellRecords, EchBoxInPixelsRoundsUpToWholeGlyphs) {
  TestWin t(64, 32);
  vEchBox(&t.win, 20, 1, 0, 0, 1, 0xFF, 0);
  // A width of 20 takes two glyphs and a height of 1 takes one, so 32 by 16 pixels are filled.
  EXPECT_EQ(t.count(0xFF), 2 * 256);
  EXPECT_EQ(t.at(31, 15), 0xFFu);
  EXPECT_EQ(t.at(32, 0), 0u);
  EXPECT_EQ(t.at(0, 16), 0u);
}

TEST(CellRecords, GetEchInAPixelGridWindowNamesTheContainingCell) {
  TestWin t = TestWin::grid(4, 4);
  vEch(&t.win, 1, 2, 6, 7, 0);
  t.win.drawFlags = VDraw_Pixels;  // pixel positions, same grid
  EXPECT_EQ(vGetEch(&t.win, 16, 32), 6);
  EXPECT_EQ(vGetEch(&t.win, 31, 47), 6);
  EXPECT_EQ(vGetEch(&t.win, 32, 47), 0);
  // The sign has to be tested before dividing: -1 / 16 is 0 in C++, which would name column 0.
  EXPECT_EQ(vGetEch(&t.win, -1, 40), -1);
}

}  // namespace
