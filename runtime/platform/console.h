/* Console services of the platform layer. */
#ifndef VESK_PLATFORM_CONSOLE_H
#define VESK_PLATFORM_CONSOLE_H

#include <stdint.h>
#include <stdio.h>

#include "vesk.h"

#ifdef __cplusplus
extern "C" {
#endif

/* 1 when a read of f would not block: bytes wait in f's buffer, or its
 * descriptor is readable, at its end or in error. 0 when ms milliseconds
 * passed without. Where f's buffer cannot be looked into, 1 at once. */
VApi int vPlatInputReady(FILE *f, int32_t ms);

#ifdef __cplusplus
}
#endif

#endif
