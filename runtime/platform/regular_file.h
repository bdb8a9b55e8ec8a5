/* Opening a file that a variable names (VESK_INPUT, VESK_FONT) for
 * reading: only a regular file is taken, so that a FIFO is never waited on
 * and a device such as /dev/zero is never read without end. */
#ifndef VESK_PLATFORM_REGULAR_FILE_H
#define VESK_PLATFORM_REGULAR_FILE_H

#include <stdint.h>
#include <stdio.h>

#include "vesk.h"

/* What the messages say of a FIFO, a device or a folder. */
#define VPlatNotRegular "it is no regular file"

/* The file at path, open for reading, with *size its length in bytes, when
 * it is a regular file; else null, with *err the system's error number, or
 * 0 when the file is there but no regular file. */
VApi FILE *vPlatOpenRegular(const char *path, int64_t *size, int *err);

#endif
