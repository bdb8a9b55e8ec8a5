/* A program on the runtime library that prints what the process entry
 * handed it. */
#include <stdio.h>
#include <time.h>

#include "vesk.h"

void vMain(VComArg *vCA) {
  VArgs *a = vCA->args;
  printf("argc %d\n", (int)a->argc);
  for (int i = 0; i < a->argc; i++) printf("argv %s\n", a->argv[i]);
  printf("argv end %s\n", a->argv[a->argc] ? "set" : "null");
  printf("leaveOpen %d\n", (int)a->leaveOpen);
  printf("reserved %d %d\n", (int)vCA->reserved0, (int)vCA->reserved1);
  printf("mem %s %s\n", vCA->mem->ops->name, vCA->mem->ops == &VMem0 ? "VMem0" : "other");
  printf("vMainArg %s\n", vMainArg == vCA ? "same" : "other");
  printf("seed %lld\n", (long long)(vRndState ^ 0x92D68CA2u) - (long long)time(NULL));
  printf("clock %d\n", (int)(vClockMs() < 1000));
}
