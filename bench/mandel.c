// 16.16 fixed-point Mandelbrot, 400 x 300 points of -2..1 x -1.5..1.5,
// at most 256 iterations, 3 frames: the total count of iterations.
#include <stdio.h>

int main(void) {
  int w = 400, h = 300, maxi = 256, lim = 262144, total = 0;
  for (int f = 0; f < 3; f++)
    for (int y = 0; y < h; y++) {
      int ci = y * 196608 / h - 98304;
      for (int x = 0; x < w; x++) {
        int cr = x * 196608 / w - 131072;
        int zr = 0, zi = 0, k;
        for (k = 0; k < maxi; k++) {
          int a = zr >> 8, b = zi >> 8;
          int zr2 = a * a, zi2 = b * b;
          if (zr2 + zi2 > lim) break;
          zi = 2 * a * b + ci;
          zr = zr2 - zi2 + cr;
        }
        total += k;
      }
    }
  printf("%d\n", total);
  return 0;
}
