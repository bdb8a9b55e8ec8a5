/* The web build's font: none. A browser build has no font library to
 * load, so vDrawText draws nothing there, as on a machine without
 * FreeType. */
#if defined(VGraph_Web)
#include <stdio.h>

#include "platform/font.h"

VApi int vPlatFontOpen(int32_t *ascent) {
  static int told;
  if (!told)
    fprintf(stderr, "vDrawText: no font: the web build has no font library; no text is drawn\n");
  told = 1;
  *ascent = 0;
  return -1;
}

VApi int vPlatFontGlyph(uint32_t ch, VPlatGlyph *g) {
  (void)ch;
  (void)g;
  return -1;
}

#endif
