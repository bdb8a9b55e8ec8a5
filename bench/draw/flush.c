/* Flush benchmark on the runtime library: a 640 x 480 window, every frame
 * filled with a new colour and shown with vWait(0). Prints frames per
 * second. Usage: flush [FRAMES] */
#include <stdlib.h>
#include <time.h>

#include "vesk.h"

static double seconds(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (double)ts.tv_sec + ts.tv_nsec * 1e-9;
}

void vMain(VComArg *vCA) {
  int frames = vCA->args->argc > 1 ? atoi(vCA->args->argv[1]) : 2000;
  VWin *w = vOpenWin(640, 480, "flush");
  if (!w) exit(1);
  double t0 = seconds();
  for (int i = 0; i < frames; i++) {
    vFillRect(w, 640, 480, 0, 0, (i * 0x010305) & 0xFFFFFF);
    vWait(0);
  }
  printf("%.0f\n", frames / (seconds() - t0));
  exit(0);
}
