/* The drawing benchmark of draw.vk on the runtime library from C, and the
 * same pixels written by plain loops: what the library's primitives cost
 * over the memory writes themselves. Prints two times in seconds. */
#include <stdlib.h>
#include <time.h>

#include "vesk.h"

static double seconds(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (double)ts.tv_sec + ts.tv_nsec * 1e-9;
}

enum { W = 640, H = 480, Rounds = 200 };

static void plainRound(uint32_t *p, int i) {
  for (int k = 0; k < W * H; k++) p[k] = (uint32_t)i;
  double a = (W - 1) * 0.5, b = (H - 1) * 0.5, r = (a + 0.5) * (b + 0.5) - 0.1;
  for (int y = 0; y < H; y++)
    for (int x = 0; x < W; x++) {
      double u = b * (x - a), v = a * (y - b);
      if (u * u + v * v <= r * r) p[y * W + x] = (uint32_t)(i * 7);
    }
  for (int e = 0; e < H; e++) /* x-major lines: one pixel per column */
    for (int x = 0; x < W; x++) p[(x * e + (W - 1) / 2) / (W - 1) * W + x] = (uint32_t)(i * 13 + e);
}

void vMain(VComArg *vCA) {
  (void)vCA;
  VWin *w = vOpenWin(W, H, "draw");
  if (!w) exit(1);
  double t0 = seconds();
  for (int i = 0; i < Rounds; i++) {
    vFillRect(w, W, H, 0, 0, i);
    vFillOvalCent(w, W / 2, H / 2, W / 2, H / 2, i * 7);
    for (int y = 0; y < H; y++) vDrawLine(w, 0, 0, W - 1, y, i * 13 + y);
  }
  double t1 = seconds();
  uint32_t *p = malloc(W * H * 4);
  for (int i = 0; i < Rounds; i++) plainRound(p, i);
  double t2 = seconds();
  printf("library %.3f plain %.3f %u\n", t1 - t0, t2 - t1, p[W * H / 2] ^ w->pixels[W * H / 2]);
  exit(0);
}
