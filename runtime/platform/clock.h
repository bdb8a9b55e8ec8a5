/* Time services of the platform layer. */
#ifndef VESK_PLATFORM_CLOCK_H
#define VESK_PLATFORM_CLOCK_H

#include <stdint.h>

#include "vesk.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Sleeps at least ms milliseconds; 0 yields the rest of the time slice. */
VApi void vPlatSleep(int32_t ms);

/* Milliseconds on a monotonic clock since the first call in the process. */
VApi int32_t vPlatClockMs(void);

#ifdef __cplusplus
}
#endif

#endif
