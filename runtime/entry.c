/* The process entry: seeds the random generator, builds the VComArg
 * record and calls the program's vMain. */
#include "vesk.h"

#include <time.h>

#include "platform/clock.h"

static int32_t openWindows(void) {
  int32_t n = 0;
  for (int i = 0; i < VWinMax; i++)
    if (winTable[i] && atomic_load(&winTable[i]->state) <= 1) n++;
  return n;
}

int main(int argc, char **argv) {
  vPlatClockMs(); /* the clock counts from here */
  vRndState = (uint32_t)time(NULL) ^ 0x92D68CA2u;
  VAlloc mem = {&VMem0};
  VArgs args = {argc, argv, 0};
  VComArg vca = {&mem, 0, 0, 0, &args};
  vMainArg = &vca;
  vMain(&vca);
  winRefresh(NULL);
  while (openWindows() > args.leaveOpen) sleepSliced(64);
  return 0;
}
