/* Text services of the platform layer: one font at one size, rendered to
 * coverage bitmaps. The font is VESK_FONT, else DejaVu Sans Mono. */
#ifndef VESK_PLATFORM_FONT_H
#define VESK_PLATFORM_FONT_H

#include <stdint.h>

#include "vesk.h"

typedef struct VPlatGlyph {
  const unsigned char *coverage; /* rows of width bytes, 0 (none) to 255 (full) */
  int32_t width, rows, pitch;    /* pitch: bytes from one row to the next */
  int32_t left, top;             /* the bitmap's top-left from the pen on the baseline
                                    (top counts upwards) */
  int32_t advance;               /* pixels from this pen position to the next */
} VPlatGlyph;

/* Loads the font at VTextPixels, once per process; later calls return
 * what the first one did. 0 with *ascent (the baseline's distance from the
 * top of a line) set, or -1 after one message on standard error. */
VApi int vPlatFontOpen(int32_t *ascent);

/* Renders one character; 0 on success (the coverage stays valid until the
 * next call), -1 when the font has no such glyph or the library failed.
 * Only after vPlatFontOpen succeeded, and not from two threads at once. */
VApi int vPlatFontGlyph(uint32_t ch, VPlatGlyph *g);

#endif
