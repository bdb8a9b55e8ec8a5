/* Writes runtime/platform/font_web_glyphs.c to standard output: the
 * glyphs of Latin-1 and U+FFFD as the native build renders them (DejaVu
 * Sans Mono at VTextPixels through FreeType), for the browser build, which
 * has no font library. The test font_web.current checks the file. */
#define _POSIX_C_SOURCE 200809L
#include <stdio.h>
#include <stdlib.h>

#include "platform/font.h"
#include "platform/font_web.h"

enum { Chars = 257 }; /* 0 to 255, then U+FFFD */

int main(void) {
  unsetenv("VESK_FONT");
  int32_t ascent;
  if (vPlatFontOpen(&ascent) != 0) return 1;
  printf("/* Made by tools/webfont from DejaVu Sans Mono at %d pixels: do not edit. */\n",
         (int)VTextPixels);
  printf("#if defined(VGraph_Web)\n#include \"platform/font_web.h\"\n\n");
  printf("VDataDef const int32_t vWebFontAscent = %d;\n\n", (int)ascent);
  printf("VDataDef const unsigned char vWebFontCoverage[] = {");
  VWebGlyph glyphs[Chars];
  uint32_t at = 0, column = 0;
  for (uint32_t i = 0; i < Chars; i++) {
    uint32_t ch = i < 256 ? i : 0xFFFD;
    VPlatGlyph g;
    glyphs[i] = (VWebGlyph){0, 0, 0, 0, 0, 0, 0};
    if (ch < 32 || ch == 127 || vPlatFontGlyph(ch, &g) != 0) continue;
    glyphs[i] = (VWebGlyph){1, (int16_t)g.width, (int16_t)g.rows, (int16_t)g.left,
                            (int16_t)g.top, (int16_t)g.advance, at};
    for (int32_t r = 0; r < g.rows; r++)
      for (int32_t c = 0; c < g.width; c++, at++)
        printf("%s%u,", column++ % 24 ? "" : "\n ", g.coverage[r * g.pitch + c]);
  }
  printf("\n 0};\n\nVDataDef const VWebGlyph vWebFontGlyphs[%d] = {\n", Chars);
  for (uint32_t i = 0; i < Chars; i++)
    printf("    {%d, %d, %d, %d, %d, %d, %u},\n", glyphs[i].ok, glyphs[i].width, glyphs[i].rows,
           glyphs[i].left, glyphs[i].top, glyphs[i].advance, (unsigned)glyphs[i].at);
  printf("};\n#endif\n");
  return 0;
}
