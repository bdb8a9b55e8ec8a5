// vDrawText against the font library's own rendering of the same text:
// every glyph rendered here through FreeType directly, placed on the
// baseline and blended as the window's rules say, must give the same
// pixels.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <string>

#include "tests/window/testwin.h"

namespace {

const char* const fontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

struct Font {
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
  Font() {
    if (FT_Init_FreeType(&lib) == 0 && FT_New_Face(lib, fontFile, 0, &face) == 0)
      FT_Set_Pixel_Sizes(face, 0, VTextPixels);
  }
  ~Font() {
    if (face) FT_Done_Face(face);
    if (lib) FT_Done_FreeType(lib);
  }
};

uint32_t blend(uint32_t d, uint32_t c, uint32_t a) {
  uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8)
    out |= (((d >> shift & 255) * (255 - a) + (c >> shift & 255) * a + 127) / 255) << shift;
  return out;
}

// Draws text into t as FreeType renders it, top-left at pixel x, y;
// in mode set the coverage blends, in xor a pixel covered at least half is
// xored. Returns the widest line's advance in pixels.
int reference(TestWin& t, int x, int y, const std::u32string& text, uint32_t c, bool xorMode) {
  static Font font;
  EXPECT_NE(font.face, nullptr) << "no " << fontFile;
  if (!font.face) return 0;
  int baseline = y + int((font.face->size->metrics.ascender + 63) >> 6), pen = x, widest = 0;
  for (char32_t ch : text) {
    if (ch == '\n') {
      widest = std::max(widest, pen - x);
      pen = x;
      baseline += VTextLine;
      continue;
    }
    EXPECT_EQ(FT_Load_Char(font.face, FT_ULong(ch), FT_LOAD_RENDER), 0);
    FT_GlyphSlot g = font.face->glyph;
    for (unsigned row = 0; row < g->bitmap.rows; row++)
      for (unsigned col = 0; col < g->bitmap.width; col++) {
        int px = pen + g->bitmap_left + int(col), py = baseline - g->bitmap_top + int(row);
        uint32_t a = g->bitmap.buffer[row * unsigned(g->bitmap.pitch) + col];
        if (!a || px < 0 || py < 0 || px >= t.win.width || py >= t.win.height) continue;
        uint32_t& p = t.pixels[size_t(py) * t.win.width + px];
        if (!xorMode)
          p = blend(p, c, a);
        else if (a >= 128)
          p ^= c;
      }
    pen += int((g->advance.x + 32) >> 6);
  }
  return std::max(widest, pen - x);
}

void fill(TestWin& t, uint32_t c) {
  for (uint32_t& p : t.pixels) p = c;
}

TEST(DrawText, MatchesTheFontLibraryInAPixelWindow) {
  const struct {
    int x, y;
    const char* text;
    const char32_t* chars;
    int width;
  } cases[] = {
      {3, 5, "Hello, 42!", U"Hello, 42!", 80},
      {0, 0, "ab\ncde\nf", U"ab\ncde\nf", 24},  // lines 16 pixels apart; the widest counts
      {-5, -6, "gjpqy|@#", U"gjpqy|@#", 64},    // clipped at the top-left corner
      {100, 30, "clipped right", U"clipped right", 104},  // and at the bottom-right
      {2, 2, "Grüße €", U"Grüße €", 56},                  // UTF-8
      {2, 2, "\xFFx\xC3", U"\uFFFDx\uFFFD", 24},          // malformed bytes
      {2, 2, "tab\there\r", U"tabhere", 56},              // control characters take no room
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    TestWin got(120, 40), want(120, 40);
    fill(got, 0x204060);
    fill(want, 0x204060);
    EXPECT_EQ(vDrawText(&got.win, c.x, c.y, c.text, 0xFFCC00), c.width);
    EXPECT_EQ(reference(want, c.x, c.y, c.chars, 0xFFCC00, false), c.width);
    EXPECT_EQ(got.pixels, want.pixels);
  }
}

TEST(DrawText, XorModeCombinesTheCoveredPixelsAndUndoesItself) {
  TestWin got(80, 20), want(80, 20);
  fill(got, 0x336699);
  fill(want, 0x336699);
  vSetMode(&got.win, VWinMode_Xor);
  vDrawText(&got.win, 2, 2, "XOR me", 0xFFFFFF);
  reference(want, 2, 2, U"XOR me", 0xFFFFFF, true);
  EXPECT_EQ(got.pixels, want.pixels);
  EXPECT_LT(got.count(0x336699), 80 * 20);
  vDrawText(&got.win, 2, 2, "XOR me", 0xFFFFFF);
  EXPECT_EQ(got.count(0x336699), 80 * 20);
}

// A grid window takes cells for the position, a palette index for the
// colour, and gives the width in cells, rounded up.
TEST(DrawText, AGridWindowTakesCellsAndPaletteColours) {
  TestWin got = TestWin::grid(10, 4), want = TestWin::grid(10, 4);
  EXPECT_EQ(vDrawText(&got.win, 1, 2, "Score 7", 14), 4);  // 56 pixels
  reference(want, 16, 32, U"Score 7", VWinPalette[14], false);
  EXPECT_EQ(got.pixels, want.pixels);
}

TEST(DrawText, ANegativeColourDrawsNothingButMeasures) {
  TestWin t(60, 20);
  EXPECT_EQ(vDrawText(&t.win, 0, 0, "abc", -1), 24);
  EXPECT_EQ(t.count(0), 60 * 20);
  EXPECT_EQ(vDrawText(nullptr, 0, 0, "abc", 0xFFFFFF), 0);
  EXPECT_EQ(vDrawText(&t.win, 0, 0, nullptr, 0xFFFFFF), 0);
  EXPECT_EQ(vDrawText(&t.win, 0, 0, "", 0xFFFFFF), 0);
}

// A number is its decimal text in the same font; the width is 8 pixels a
// character, the sign included.
TEST(DrawNum, DrawsTheDecimalTextOfTheNumber) {
  const struct {
    int32_t n;
    const char32_t* text;
  } cases[] = {{0, U"0"}, {-7, U"-7"}, {1234, U"1234"}, {INT32_MAX, U"2147483647"},
               {INT32_MIN, U"-2147483648"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    TestWin got(100, 20), want(100, 20);
    int width = reference(want, 4, 2, c.text, 0x00FF00, false);
    EXPECT_EQ(vDrawNum(&got.win, 4, 2, c.n, 0x00FF00), width);
    EXPECT_EQ(width, 8 * int(std::u32string(c.text).size()));
    EXPECT_EQ(got.pixels, want.pixels);
  }
}

}  // namespace
