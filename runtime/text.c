/* Text in a window: characters from the platform's font, placed along a
 * baseline and combined into the framebuffer under the drawing mode. */
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "platform/font.h"
#include "vesk.h"

/* Rendered Latin-1 characters, kept for the life of the process: a program
 * draws the same few again on every frame. */
static struct {
  pthread_mutex_t lock;
  unsigned char tried[256];
  int ok[256];
  VPlatGlyph glyph[256];
} vesk__textCache = {PTHREAD_MUTEX_INITIALIZER, {0}, {0}, {{0}}};

/* The glyph of ch, from the cache where it can be kept; called locked. */
VLocal int vesk__textGlyph(uint32_t ch, VPlatGlyph *g) {
  if (ch >= 256) return vPlatFontGlyph(ch, g);
  if (!vesk__textCache.tried[ch]) {
    vesk__textCache.tried[ch] = 1;
    VPlatGlyph r;
    if (vPlatFontGlyph(ch, &r) == 0) {
      size_t bytes = (size_t)r.width * (size_t)r.rows;
      unsigned char *copy = malloc(bytes ? bytes : 1);
      if (copy) {
        for (int32_t row = 0; row < r.rows; row++)
          memcpy(copy + (size_t)row * (size_t)r.width, r.coverage + (size_t)row * (size_t)r.pitch,
                 (size_t)r.width);
        r.coverage = copy;
        r.pitch = r.width;
        vesk__textCache.glyph[ch] = r;
        vesk__textCache.ok[ch] = 1;
      }
    }
  }
  *g = vesk__textCache.glyph[ch];
  return vesk__textCache.ok[ch] ? 0 : -1;
}

/* One character of s (UTF-8), advancing s; U+FFFD for a malformed one. */
VLocal uint32_t vesk__textNext(const unsigned char **s) {
  const unsigned char *p = *s;
  uint32_t ch = *p++;
  int more = ch < 0x80 ? 0 : ch < 0xC2 ? -1 : ch < 0xE0 ? 1 : ch < 0xF0 ? 2 : ch < 0xF5 ? 3 : -1;
  if (more > 0) ch &= 0x7Fu >> (more + 1);
  for (; more > 0; more--, p++) {
    if ((*p & 0xC0) != 0x80) break; /* a zero byte ends it here too */
    ch = ch << 6 | (*p & 0x3Fu);
  }
  *s = p;
  return more ? 0xFFFD : ch;
}

VLocal uint32_t vesk__textBlend(uint32_t d, uint32_t c, uint32_t a) {
  uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    uint32_t dc = d >> shift & 255, cc = c >> shift & 255;
    out |= ((dc * (255 - a) + cc * a + 127) / 255) << shift;
  }
  return out;
}

/* In mode set the coverage blends the colour over the picture; the other
 * modes combine the colour into the pixels covered at least half, so that
 * xor drawn twice gives the picture back. */
VLocal void vesk__textBlit(VWin *win, int64_t x0, int64_t y0, const VPlatGlyph *g, uint32_t c) {
  for (int32_t row = 0; row < g->rows; row++) {
    int64_t y = y0 + row;
    if (y < 0 || y >= win->height) continue;
    uint32_t *line = win->pixels + (size_t)y * (size_t)win->width;
    const unsigned char *cover = g->coverage + (size_t)row * (size_t)g->pitch;
    for (int32_t col = 0; col < g->width; col++) {
      int64_t x = x0 + col;
      uint32_t a = cover[col];
      if (!a || x < 0 || x >= win->width) continue;
      if (win->mode == VWinMode_Set)
        line[x] = vesk__textBlend(line[x], c, a);
      else if (a >= 128)
        plotPixel(win, (int32_t)x, (int32_t)y, (int32_t)c);
    }
  }
}

VApi int32_t vDrawText(VWin *win, int32_t x, int32_t y, const char *text, int32_t c) {
  int32_t ascent;
  if (!win || !text || vPlatFontOpen(&ascent) != 0) return 0;
  c = resolveColour(win, c);
  int64_t left = scaleCoord(win, x), pen = left, baseline = (int64_t)scaleCoord(win, y) + ascent;
  int64_t widest = 0;
  pthread_mutex_lock(&vesk__textCache.lock);
  for (const unsigned char *s = (const unsigned char *)text; *s;) {
    uint32_t ch = vesk__textNext(&s);
    if (ch == '\n') {
      if (pen - left > widest) widest = pen - left;
      pen = left;
      baseline += VTextLine;
      continue;
    }
    VPlatGlyph g;
    if (ch < 32 || ch == 127 || vesk__textGlyph(ch, &g) != 0) continue;
    if (c >= 0) vesk__textBlit(win, pen + g.left, baseline - g.top, &g, (uint32_t)c);
    pen += g.advance;
  }
  pthread_mutex_unlock(&vesk__textCache.lock);
  if (pen - left > widest) widest = pen - left;
  if (!(win->drawFlags & VDraw_Pixels)) widest = (widest + 15) / 16;
  return widest > INT32_MAX ? INT32_MAX : (int32_t)widest;
}

VApi int32_t vDrawNum(VWin *win, int32_t x, int32_t y, int32_t n, int32_t c) {
  char digits[12]; /* "-2147483648" and its end */
  snprintf(digits, sizeof digits, "%ld", (long)n);
  return vDrawText(win, x, y, digits, c);
}
