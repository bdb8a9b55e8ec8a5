/* The interrupt flag: Ctrl+C (or another thread) raises it to stop a run,
 * and every wait of the library polls it. Lock-free atomic words, so
 * raising it is safe in a signal handler. */
#include "vesk.h"

static _Atomic int vesk__interruptFlag;
static _Atomic uint32_t vesk__interruptCount;

VApi void vInterrupt(void) {
  atomic_fetch_add(&vesk__interruptCount, 1);
  atomic_store(&vesk__interruptFlag, 1);
}

VApi uint32_t vInterruptCount(void) { return atomic_load(&vesk__interruptCount); }

VApi int vInterrupted(void) {
  return atomic_load_explicit(&vesk__interruptFlag, memory_order_relaxed);
}

VApi void vInterruptClear(void) { atomic_store(&vesk__interruptFlag, 0); }
