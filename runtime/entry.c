/* The process entry: seeds the random generator, builds the VComArg
 * record and calls the program's vMain. */
#include "vesk.h"

#include <time.h>

#include "platform/clock.h"

int main(int argc, char **argv) {
  vPlatClockMs(); /* the clock counts from here */
  vRndState = (uint32_t)time(NULL) ^ 0x92D68CA2u;
  VAlloc mem = {&VMem0};
  VArgs args = {argc, argv, 0};
  VComArg vca = {&mem, 0, 0, 0, &args};
  vMainArg = &vca;
  vMain(&vca);
  fflush(stdout);
  winRefresh(NULL);
  while (winUserOpenCount() > args.leaveOpen && !sleepSliced(64)) {
  }
  return 0;
}
