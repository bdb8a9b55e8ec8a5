/* Glyph cells: ten 16 x 16 patterns drawn with a foreground and a
 * background colour, recorded per cell in windows that keep a grid. */
#include "vesk.h"

/* Glyph after glyph, rows top to bottom: '*' foreground, '.' background. */
// clang-format off
VDataDef const char VGlyphPatterns[10 * 256 + 1] =
    /* 0: empty */
    "................"
    "................"
    "................"
    "................"
    "................"
    "................"
    "................"
    "................"
    "................"
    "................"
    "................"
    "................"
    "................"
    "................"
    "................"
    "................"
    /* 1: full */
    "****************"
    "****************"
    "****************"
    "****************"
    "****************"
    "****************"
    "****************"
    "****************"
    "****************"
    "****************"
    "****************"
    "****************"
    "****************"
    "****************"
    "****************"
    "****************"
    /* 2: disc */
    "................"
    "....********...."
    "...**********..."
    "..************.."
    "..*************."
    ".**************."
    ".**************."
    ".**************."
    ".**************."
    ".**************."
    ".**************."
    ".**************."
    "..************.."
    "...**********..."
    "....********...."
    "................"
    /* 3: cross */
    "**............**"
    "***..........***"
    ".***........***."
    "..***......***.."
    "...***....***..."
    "....***..***...."
    ".....******....."
    "......****......"
    "......****......"
    ".....******....."
    "....***..***...."
    "...***....***..."
    "..***......***.."
    ".***........***."
    "***..........***"
    "**............**"
    /* 4: horizontal bar */
    "................"
    "................"
    "................"
    "................"
    "................"
    "................"
    "................"
    "****************"
    "****************"
    "................"
    "................"
    "................"
    "................"
    "................"
    "................"
    "................"
    /* 5: vertical bar */
    ".......**......."
    ".......**......."
    ".......**......."
    ".......**......."
    ".......**......."
    ".......**......."
    ".......**......."
    ".......**......."
    ".......**......."
    ".......**......."
    ".......**......."
    ".......**......."
    ".......**......."
    ".......**......."
    ".......**......."
    ".......**......."
    /* 6: face */
    "................"
    "....********...."
    "...**********..."
    "..************.."
    "..*************."
    ".***..****..***."
    ".***..****..***."
    ".***..****..***."
    ".**************."
    ".**************."
    ".**************."
    ".***..****..***."
    "..****....****.."
    "...**********..."
    "....********...."
    "................"
    /* 7: diamond */
    ".......**......."
    "......****......"
    ".....******....."
    "....********...."
    "...**********..."
    "..************.."
    ".**************."
    "****************"
    ".**************."
    "..************.."
    "...**********..."
    "....********...."
    ".....******....."
    "......****......"
    ".......**......."
    "................"
    /* 8: diagonal up */
    "..............**"
    ".............***"
    "............***."
    "...........***.."
    "..........***..."
    ".........***...."
    "........***....."
    ".......***......"
    "......***......."
    ".....***........"
    "....***........."
    "...***.........."
    "..***..........."
    ".***............"
    "***............."
    "**.............."
    /* 9: diagonal down */
    "**.............."
    "***............."
    ".***............"
    "..***..........."
    "...***.........."
    "....***........."
    ".....***........"
    "......***......."
    ".......***......"
    "........***....."
    ".........***...."
    "..........***..."
    "...........***.."
    "............***."
    ".............***"
    "..............**";
// clang-format on

enum { GlyphCount = 10, GlyphSize = 16 };

// Takes framebuffer pixels and colours that are already resolved, so vEch and vEchBox convert both
// before calling it. A negative fg or bg leaves its pixels as they were, which lets a glyph be
// drawn over what is there.
VApi void drawGlyph(VWin *win, int32_t flags, int32_t x, int32_t y, int32_t glyph, int32_t fg,
                    int32_t bg) {
  if (!win || glyph < 0 || glyph >= GlyphCount) return;
  // The record goes to the cell that holds the glyph's top left corner, aligned or not: x 20, y 35
  // is column 1, row 2. The tests for negative x and y must come before the division, which rounds
  // towards zero and would put x -5 in column 0. cells itself is not tested, so a window without a
  // grid must have cellW or cellH at 0.
  if (!(flags & VDraw_NoRecord) && x >= 0 && y >= 0 && x / GlyphSize < win->cellW &&
      y / GlyphSize < win->cellH)
    win->cells[(size_t)(y / GlyphSize) * (size_t)win->cellW + (size_t)(x / GlyphSize)] =
        (Ech){glyph, fg, bg};
  // A glyph takes 256 characters, so glyph 3 starts at offset 768.
  const char *pattern = VGlyphPatterns + glyph * GlyphSize * GlyphSize;
  for (int i = 0; i < GlyphSize; i++) {
    // The sum is 64 bits wide so that a y near the top of the int32_t range cannot overflow before
    // the clipping test; px below is widened for the same reason.
    int64_t py = (int64_t)y + i;
    if (py < 0 || py >= win->height) continue;
    uint32_t *row = win->pixels + (size_t)py * (size_t)win->width;
    for (int j = 0; j < GlyphSize; j++) {
      int64_t px = (int64_t)x + j;
      int32_t c = pattern[i * GlyphSize + j] == '*' ? fg : bg;
      if (px >= 0 && px < win->width && c >= 0) row[px] = (uint32_t)c;
    }
  }
}

VApi void vEch(VWin *win, int32_t x, int32_t y, int32_t glyph, int32_t fg, int32_t bg) {
  if (!win) return;
  // The window's own drawFlags decide whether the glyph is recorded.
  drawGlyph(win, win->drawFlags, scaleCoord(win, x), scaleCoord(win, y), glyph,
            resolveColour(win, fg), resolveColour(win, bg));
}

/* Glyphs that start at or past the framebuffer's right or bottom edge are
 * neither visible nor recorded (the grid never reaches past the
 * framebuffer), so the loops stop there. */
VApi void vEchBox(VWin *win, int32_t w, int32_t h, int32_t x, int32_t y, int32_t glyph, int32_t fg,
                  int32_t bg) {
  if (!win) return;
  // Resolved once here, because drawGlyph uses the colours as they come.
  fg = resolveColour(win, fg);
  bg = resolveColour(win, bg);
  // The size is in pixels after scaling, and a glyph is drawn whole even when the box ends inside
  // it: pw 20 gives dx 0 and 16, which covers 32 pixels. A size of zero or less draws nothing.
  int64_t pw = scaleCoord(win, w), ph = scaleCoord(win, h);
  int64_t px = scaleCoord(win, x), py = scaleCoord(win, y);
  for (int64_t dy = 0; dy < ph && py + dy < win->height; dy += GlyphSize) {
    // At -16 a glyph covers rows -16 to -1 and nothing shows, while at -15 its last row does.
    // Stepping from dy 0 keeps the glyphs 16 pixels apart from the box's own corner. With the loop
    // limits, this test and the one on px + dx also keep the casts to int32_t in range.
    if (py + dy <= -GlyphSize) continue;
    for (int64_t dx = 0; dx < pw && px + dx < win->width; dx += GlyphSize)
      if (px + dx > -GlyphSize)
        drawGlyph(win, win->drawFlags, (int32_t)(px + dx), (int32_t)(py + dy), glyph, fg, bg);
  }
}

// Returns the glyph number last recorded in a cell, or -1 when the window has no grid or the place
// lies outside it. Colours are not reported.
VApi int32_t vGetEch(VWin *win, int32_t x, int32_t y) {
  if (!win || !win->cells) return -1;
  // With this flag x and y are pixels and become cell numbers, 35 giving 2; without it they are
  // taken as cell numbers directly. The shift rounds down, so -1 stays -1 and fails the range test
  // below, where a division by 16 would give cell 0.
  if (win->drawFlags & VDraw_Pixels) {
    x >>= 4;
    y >>= 4;
  }
  if (x < 0 || y < 0 || x >= win->cellW || y >= win->cellH) return -1;
  return win->cells[(size_t)y * (size_t)win->cellW + (size_t)x].glyph;
}
