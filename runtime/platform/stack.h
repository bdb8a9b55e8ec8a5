/* The stack of the calling thread, for code that recurses as deep as its
 * input nests (interp's compiler): it stops before the stack ends. */
#ifndef VESK_PLATFORM_STACK_H
#define VESK_PLATFORM_STACK_H

#include <stdint.h>

#include "vesk.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The lowest address the calling thread's stack can grow down to (its
 * rlimit for the main thread, its mapping for any other), or 0 when the
 * platform cannot tell. */
VApi uintptr_t vPlatStackLow(void);

#ifdef __cplusplus
}
#endif

#endif
