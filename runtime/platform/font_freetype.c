/* Text through FreeType, loaded with dlopen like the synthesizer, so that
 * programs link no font library and run without one. The structures below
 * are the leading members of FreeType's public records, as far as this
 * file reads them (tests/runtime checks them against the library's own
 * header). */
#ifndef _POSIX_C_SOURCE
#define _POSIX_C_SOURCE 200809L
#endif
#include <dlfcn.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>

#include "platform/font.h"
#include "vesk.h"

typedef long FtPos;

typedef struct FtGeneric {
  void *data;
  void (*finalizer)(void *);
} FtGeneric;

typedef struct FtBitmap {
  unsigned int rows, width;
  int pitch;
  unsigned char *buffer;
  unsigned short numGrays;
  unsigned char pixelMode, paletteMode;
  void *palette;
} FtBitmap;

typedef struct FtGlyphSlot {
  void *library, *face, *next;
  unsigned int glyphIndex;
  FtGeneric generic;
  FtPos metrics[8];
  long linearHoriAdvance, linearVertAdvance;
  FtPos advanceX, advanceY;
  int format;
  FtBitmap bitmap;
  int bitmapLeft, bitmapTop;
} FtGlyphSlot;

typedef struct FtSize {
  void *face;
  FtGeneric generic;
  unsigned short xPpem, yPpem;
  long xScale, yScale;
  FtPos ascender, descender, height, maxAdvance;
} FtSize;

typedef struct FtFace {
  long numFaces, faceIndex, faceFlags, styleFlags, numGlyphs;
  char *familyName, *styleName;
  int numFixedSizes;
  void *availableSizes;
  int numCharmaps;
  void *charmaps;
  FtGeneric generic;
  FtPos bbox[4];
  unsigned short unitsPerEm;
  short ascender, descender, height;
  short maxAdvanceWidth, maxAdvanceHeight, underlinePosition, underlineThickness;
  FtGlyphSlot *glyph;
  FtSize *size;
} FtFace;

enum { FtLoadRender = 1 << 2, FtPixelModeGray = 2 };

static struct {
  pthread_once_t once;
  int ok;
  int32_t ascent;
  FtFace *face;
  int (*loadChar)(FtFace *, unsigned long, int);
} ft = {PTHREAD_ONCE_INIT, 0, 0, NULL, NULL};

static const char *fontPath(void) {
  const char *path = getenv("VESK_FONT");
  return path && *path ? path : "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
}

static void fontLoad(void) {
  void *lib = dlopen("libfreetype.so.6", RTLD_NOW | RTLD_LOCAL);
  if (!lib) {
    fprintf(stderr, "vDrawText: no font: libfreetype.so.6 cannot be loaded; no text is drawn\n");
    return;
  }
  int (*init)(void **);
  int (*newFace)(void *, const char *, long, FtFace **);
  int (*setPixelSizes)(FtFace *, unsigned, unsigned);
  *(void **)&init = dlsym(lib, "FT_Init_FreeType");
  *(void **)&newFace = dlsym(lib, "FT_New_Face");
  *(void **)&setPixelSizes = dlsym(lib, "FT_Set_Pixel_Sizes");
  *(void **)&ft.loadChar = dlsym(lib, "FT_Load_Char");
  void *library = NULL;
  if (!init || !newFace || !setPixelSizes || !ft.loadChar || init(&library) != 0) {
    fprintf(stderr, "vDrawText: no font: libfreetype.so.6 does not start; no text is drawn\n");
    return;
  }
  const char *path = fontPath();
  if (newFace(library, path, 0, &ft.face) != 0) {
    fprintf(stderr,
            "vDrawText: no font: %s cannot be read as a font (VESK_FONT names another); "
            "no text is drawn\n",
            path);
    return;
  }
  if (setPixelSizes(ft.face, 0, VTextPixels) != 0) {
    fprintf(stderr, "vDrawText: no font: %s has no size of %d pixels; no text is drawn\n", path,
            (int)VTextPixels);
    return;
  }
  ft.ascent = (int32_t)((ft.face->size->ascender + 63) >> 6);
  ft.ok = 1;
}

int vPlatFontOpen(int32_t *ascent) {
  pthread_once(&ft.once, fontLoad);
  *ascent = ft.ascent;
  return ft.ok ? 0 : -1;
}

int vPlatFontGlyph(uint32_t ch, VPlatGlyph *g) {
  if (!ft.ok || ft.loadChar(ft.face, ch, FtLoadRender) != 0) return -1;
  const FtGlyphSlot *slot = ft.face->glyph;
  int empty = !slot->bitmap.rows || !slot->bitmap.width;
  if (!empty && (slot->bitmap.pixelMode != FtPixelModeGray || slot->bitmap.pitch < 0)) return -1;
  g->coverage = slot->bitmap.buffer;
  g->width = (int32_t)slot->bitmap.width;
  g->rows = (int32_t)slot->bitmap.rows;
  g->pitch = slot->bitmap.pitch;
  g->left = slot->bitmapLeft;
  g->top = slot->bitmapTop;
  g->advance = (int32_t)((slot->advanceX + 32) >> 6);
  return 0;
}
