/* The interrupt flag: Ctrl+C (or another thread) raises it to stop a run,
 * and every wait of the library polls it. One lock-free atomic word, so
 * raising it is safe in a signal handler. */
#include "vesk.h"

static _Atomic int interruptFlag;

void vInterrupt(void) { atomic_store(&interruptFlag, 1); }

int vInterrupted(void) { return atomic_load_explicit(&interruptFlag, memory_order_relaxed); }

void vInterruptClear(void) { atomic_store(&interruptFlag, 0); }
