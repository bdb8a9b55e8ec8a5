/* Drawing primitives: pixels under a combining mode, rectangles, lines,
 * ovals, and the two colour helpers. Plain memory writes; nothing here
 * updates the screen. */
#include "vesk.h"

/* Combines c into *p by mode; any mode above xor leaves *p alone. */
static inline void vesk__drawCombine(uint32_t *p, uint32_t c, unsigned mode) {
  switch (mode) {
    case VWinMode_Set:
      *p = c;
      break;
    case VWinMode_Or:
      *p |= c;
      break;
    case VWinMode_And:
      *p &= c;
      break;
    case VWinMode_Xor:
      *p ^= c;
      break;
    default:
      break;
  }
}

/* One row run [x0, x1) of row y, already clipped, in one mode. */
VLocal void vesk__drawSpan(VWin *win, int32_t y, int32_t x0, int32_t x1, uint32_t c) {
  uint32_t *p = win->pixels + (size_t)y * (size_t)win->width;
  switch (win->mode) {
    case VWinMode_Set:
      for (int32_t x = x0; x < x1; x++) p[x] = c;
      break;
    case VWinMode_Or:
      for (int32_t x = x0; x < x1; x++) p[x] |= c;
      break;
    case VWinMode_And:
      for (int32_t x = x0; x < x1; x++) p[x] &= c;
      break;
    case VWinMode_Xor:
      for (int32_t x = x0; x < x1; x++) p[x] ^= c;
      break;
    default:
      break;
  }
}

/* Clips the run [x0, x1) of row y to the framebuffer and draws it. */
VLocal void vesk__drawSpanClipped(VWin *win, int64_t y, int64_t x0, int64_t x1, int32_t c) {
  if (c < 0 || y < 0 || y >= win->height) return;
  if (x0 < 0) x0 = 0;
  if (x1 > win->width) x1 = win->width;
  if (x0 < x1) vesk__drawSpan(win, (int32_t)y, (int32_t)x0, (int32_t)x1, (uint32_t)c);
}

VApi void plotPixel(VWin *win, int32_t x, int32_t y, int32_t c) {
  if (x < 0 || c < 0 || y < 0 || x >= win->width || y >= win->height) return;
  vesk__drawCombine(&win->pixels[(size_t)y * (size_t)win->width + (size_t)x], (uint32_t)c,
                    win->mode);
}

VApi void vSetPix(VWin *win, int32_t x, int32_t y, int32_t c) {
  if (!win) return;
  plotPixel(win, scaleCoord(win, x), scaleCoord(win, y), resolveColour(win, c));
}

VApi void vSetMode(VWin *win, int32_t m) {
  if (win) win->mode = (unsigned char)m;
}

/* Row by row over the part inside the framebuffer: the same pixels as one
 * plotPixel per pixel of the box, without the per-pixel tests. */
VApi void vFillRect(VWin *win, int32_t w, int32_t h, int32_t x, int32_t y, int32_t c) {
  if (!win) return;
  c = resolveColour(win, c);
  int64_t x0 = scaleCoord(win, x), y0 = scaleCoord(win, y);
  int64_t x1 = x0 + scaleCoord(win, w), y1 = y0 + scaleCoord(win, h);
  if (y0 < 0) y0 = 0;
  if (y1 > win->height) y1 = win->height;
  for (int64_t row = y0; row < y1; row++) vesk__drawSpanClipped(win, row, x0, x1, c);
}

VApi void vDrawLine(VWin *win, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t c) {
  if (!win) return;
  c = resolveColour(win, c);
  int64_t x = scaleCoord(win, x0), y = scaleCoord(win, y0);
  int64_t xe = scaleCoord(win, x1), ye = scaleCoord(win, y1);
  int64_t dx = xe >= x ? xe - x : x - xe, sx = xe >= x ? 1 : -1;
  int64_t dy = ye >= y ? ye - y : y - ye, sy = ye >= y ? 1 : -1;
  int64_t err = dx - dy;
  for (;;) {
    if (x >= 0 && y >= 0 && x < win->width && y < win->height)
      plotPixel(win, (int32_t)x, (int32_t)y, c);
    if (x == xe && y == ye) return;
    int64_t e2 = 2 * err;
    if (e2 > -dy) {
      err -= dy;
      x += sx;
    }
    if (e2 < dx) {
      err += dx;
      y += sy;
    }
  }
}

/* The ellipse test of one pixel: column k, row r of the 2rx x 2ry box. */
static inline int vesk__drawInOval(double a, double b, double r2, int64_t k, int64_t r) {
  double u = b * ((double)k - a), v = a * ((double)r - b);
  return u * u + v * v <= r2;
}

/* Each row of the box is filled where the ellipse test holds. The test is
 * symmetric in k about the box's middle and grows towards it, so a row is
 * one run centred in the box, found by binary search over the left half. */
VApi void vFillOvalCent(VWin *win, int32_t cx, int32_t cy, int32_t rx, int32_t ry, int32_t c) {
  if (!win) return;
  c = resolveColour(win, c);
  int64_t x = scaleCoord(win, cx), y = scaleCoord(win, cy);
  int64_t hx = scaleCoord(win, rx), hy = scaleCoord(win, ry);
  if (hx <= 0 || hy <= 0 || c < 0) return;
  int64_t left = x - hx, top = y - hy, w = 2 * hx, h = 2 * hy;
  double a = (double)(w - 1) * 0.5, b = (double)(h - 1) * 0.5;
  double rr = (a + 0.5) * (b + 0.5) - 0.1, r2 = rr * rr;
  int64_t r0 = top < 0 ? -top : 0, r1 = top + h > win->height ? win->height - top : h;
  for (int64_t r = r0; r < r1; r++) {
    if (!vesk__drawInOval(a, b, r2, hx - 1, r)) continue;
    int64_t lo = 0, hi = hx - 1; /* the first k in [0, hx) that is inside */
    while (lo < hi) {
      int64_t mid = lo + (hi - lo) / 2;
      if (vesk__drawInOval(a, b, r2, mid, r))
        hi = mid;
      else
        lo = mid + 1;
    }
    vesk__drawSpanClipped(win, top + r, left + lo, left + w - lo, c);
  }
}

VApi int32_t vRgb8(int32_t r, int32_t g, int32_t b) {
  return (int32_t)(((uint32_t)r << 16) | ((uint32_t)g << 8) | (uint32_t)b);
}

VApi int32_t VWin_col16(int32_t i) {
  return (int32_t)VWinPalette[i & 15];
}
