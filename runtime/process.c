/* Process-wide state that the entry sets up and the library reads. */
#include "vesk.h"

#include "platform/clock.h"

VDataDef VComArg *vMainArg;

VApi int32_t vClockMs(void) {
  return vPlatClockMs();
}
