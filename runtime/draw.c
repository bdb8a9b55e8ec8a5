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

/* A line steps once along its major axis (the one with the larger extent,
 * x on a tie) for each point; after n of those steps Bresenham below has
 * taken ceil((2 * dMinor * n - dMajor) / (2 * dMajor)) minor steps. */
VLocal int64_t vesk__drawMinorSteps(int64_t dMajor, int64_t dMinor, int64_t n) {
  __int128 a = (__int128)2 * dMinor * n - dMajor, b = (__int128)2 * dMajor;
  return a <= 0 ? 0 : (int64_t)((a + b - 1) / b);
}

/* The steps n of [lo, hi] at which start + sign * steps(n) lies in
 * [0, limit), where steps(n) is n on the major axis (minor 0) or
 * vesk__drawMinorSteps on the minor one; both grow with n, so they form one run. */
VLocal void vesk__drawClipAxis(int64_t start, int64_t sign, int64_t limit, int minor,
                               int64_t dMajor, int64_t dMinor, int64_t *lo, int64_t *hi) {
  /* The steps taken must lie in [least, most]. */
  int64_t least = sign > 0 ? -start : start - (limit - 1);
  int64_t most = sign > 0 ? limit - 1 - start : start;
  if (!minor) {
    if (*lo < least) *lo = least;
    if (*hi > most) *hi = most;
    return;
  }
  int64_t a = *lo, b = *hi + 1; /* the first n with steps(n) >= least */
  while (a < b) {
    int64_t mid = a + (b - a) / 2;
    if (vesk__drawMinorSteps(dMajor, dMinor, mid) >= least)
      b = mid;
    else
      a = mid + 1;
  }
  int64_t first = a;
  a = *lo - 1, b = *hi; /* the last n with steps(n) <= most */
  while (a < b) {
    int64_t mid = b - (b - a) / 2;
    if (vesk__drawMinorSteps(dMajor, dMinor, mid) <= most)
      a = mid;
    else
      b = mid - 1;
  }
  *lo = first;
  *hi = a;
}

/* Integer Bresenham, both ends included. The steps whose points lie inside
 * the framebuffer are found first, and the walk starts at the first of them
 * with the state it would have reached, so the pixels are exactly those of
 * the whole walk and a call costs the pixels it can touch. */
VApi void vDrawLine(VWin *win, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t c) {
  if (!win) return;
  c = resolveColour(win, c);
  if (c < 0) return;
  int64_t xs = scaleCoord(win, x0), ys = scaleCoord(win, y0);
  int64_t xe = scaleCoord(win, x1), ye = scaleCoord(win, y1);
  int64_t dx = xe >= xs ? xe - xs : xs - xe, sx = xe >= xs ? 1 : -1;
  int64_t dy = ye >= ys ? ye - ys : ys - ye, sy = ye >= ys ? 1 : -1;
  int xMajor = dx >= dy;
  int64_t dMajor = xMajor ? dx : dy, dMinor = xMajor ? dy : dx;
  if (dMajor == 0) {
    plotPixel(win, (int32_t)xs, (int32_t)ys, c);
    return;
  }
  int64_t lo = 0, hi = dMajor;
  vesk__drawClipAxis(xs, sx, win->width, !xMajor, dMajor, dMinor, &lo, &hi);
  if (lo > hi) return;
  vesk__drawClipAxis(ys, sy, win->height, xMajor, dMajor, dMinor, &lo, &hi);
  if (lo > hi) return;

  int64_t minorSteps = vesk__drawMinorSteps(dMajor, dMinor, lo);
  int64_t stepsX = xMajor ? lo : minorSteps, stepsY = xMajor ? minorSteps : lo;
  int64_t x = xs + sx * stepsX, y = ys + sy * stepsY;
  int64_t err = (int64_t)((__int128)dx - dy - (__int128)dy * stepsX + (__int128)dx * stepsY);
  for (int64_t n = lo;; n++) {
    plotPixel(win, (int32_t)x, (int32_t)y, c);
    if (n == hi) return;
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
