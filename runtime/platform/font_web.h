/* The browser build's font: glyphs rendered ahead by tools/webfont, as the
 * native build renders them, for the characters 0 to 255 and then U+FFFD
 * (platform/font_web_glyphs.c, made by the tool). */
#ifndef VESK_PLATFORM_FONT_WEB_H
#define VESK_PLATFORM_FONT_WEB_H

#include <stdint.h>

#include "vesk.h"

typedef struct VWebGlyph {
  int16_t ok; /* 0: the font has no such glyph */
  int16_t width, rows, left, top, advance;
  uint32_t at; /* the first coverage byte, rows of width bytes */
} VWebGlyph;

#if defined(VGraph_Web)
VData const int32_t vWebFontAscent;
VData const unsigned char vWebFontCoverage[];
VData const VWebGlyph vWebFontGlyphs[257];
#endif

#endif
