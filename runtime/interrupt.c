/* The interrupt flag: Ctrl+C (or another thread) raises it to stop a run,
 * and every wait of the library polls it. One lock-free atomic word, so
 * raising it is safe in a signal handler. */
#include "vesk.h"

static _Atomic int vesk__interruptFlag;

VApi void vInterrupt(void) { atomic_store(&vesk__interruptFlag, 1); }

VApi int vInterrupted(void) {
  return atomic_load_explicit(&vesk__interruptFlag, memory_order_relaxed);
}

VApi void vInterruptClear(void) { atomic_store(&vesk__interruptFlag, 0); }
