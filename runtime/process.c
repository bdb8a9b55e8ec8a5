/* Process-wide state that the entry sets up and the library reads. */
#include "vesk.h"

#include "platform/clock.h"

VComArg *vMainArg;

int32_t vClockMs(void) { return vPlatClockMs(); }
