/* The web build's font: the glyphs that tools/webfont rendered from the
 * native build's font, so text in the page has the desktop's pixels.
 * Characters past Latin-1 draw as U+FFFD. */
#if defined(VGraph_Web)
#include "platform/font.h"
#include "platform/font_web.h"

VApi int vPlatFontOpen(int32_t *ascent) {
  *ascent = vWebFontAscent;
  return 0;
}

VApi int vPlatFontGlyph(uint32_t ch, VPlatGlyph *g) {
  const VWebGlyph *w = &vWebFontGlyphs[ch < 256 ? ch : 256];
  if (!w->ok) return -1;
  *g = (VPlatGlyph){vWebFontCoverage + w->at, w->width, w->rows, w->width,
                    w->left,                  w->top,   w->advance};
  return 0;
}

#endif
