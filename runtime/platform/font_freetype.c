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
#include "platform/regular_file.h"
#include "vesk.h"

/* Text is served in two stages that share the static vesk__ft. The first vPlatFontOpen runs the
   loader, which resolves the library's functions, opens one face, sets its pixel size and raises
   ok as its last step. vPlatFontGlyph then renders a character into the face's own glyph slot and
   hands out a view of that slot. A failed load prints one message and leaves ok at 0, so later
   calls fail without trying again. */
typedef long vesk__FtPos;

typedef struct vesk__FtGeneric {
  void *data;
  void (*finalizer)(void *);
} vesk__FtGeneric;

typedef struct vesk__FtBitmap {
  unsigned int rows, width;
  int pitch;
  unsigned char *buffer;
  unsigned short numGrays;
  unsigned char pixelMode, paletteMode;
  void *palette;
} vesk__FtBitmap;

typedef struct vesk__FtGlyphSlot {
  void *library, *face, *next;
  unsigned int glyphIndex;
  vesk__FtGeneric generic;
  /* Eight positions take the room of the library's nested metrics record, which keeps the members
     after it at their offsets. */
  vesk__FtPos metrics[8];
  long linearHoriAdvance, linearVertAdvance;
  vesk__FtPos advanceX, advanceY;
  int format;
  vesk__FtBitmap bitmap;
  int bitmapLeft, bitmapTop;
} vesk__FtGlyphSlot;

typedef struct vesk__FtSize {
  void *face;
  vesk__FtGeneric generic;
  unsigned short xPpem, yPpem;
  long xScale, yScale;
  vesk__FtPos ascender, descender, height, maxAdvance;
} vesk__FtSize;

/* Only glyph and size are read here; the members before them must keep their order and types, or
   these two are read from the wrong place. */
typedef struct vesk__FtFace {
  long numFaces, faceIndex, faceFlags, styleFlags, numGlyphs;
  char *familyName, *styleName;
  int numFixedSizes;
  void *availableSizes;
  int numCharmaps;
  void *charmaps;
  vesk__FtGeneric generic;
  vesk__FtPos bbox[4];
  unsigned short unitsPerEm;
  short ascender, descender, height;
  short maxAdvanceWidth, maxAdvanceHeight, underlinePosition, underlineThickness;
  vesk__FtGlyphSlot *glyph;
  vesk__FtSize *size;
} vesk__FtFace;

enum { vesk__FtLoadRender = 1 << 2, vesk__FtPixelModeGray = 2 };

/* loadChar and face can be set although loading failed, so ok alone tells whether they may be
   used. */
static struct {
  pthread_once_t once;
  int ok;
  int32_t ascent;
  vesk__FtFace *face;
  int (*loadChar)(vesk__FtFace *, unsigned long, int);
} vesk__ft = {PTHREAD_ONCE_INIT, 0, 0, NULL, NULL};

VLocal const char *vesk__fontPath(void) {
  const char *path = getenv("VESK_FONT");
  return path && *path ? path : "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
}

VLocal void vesk__fontLoad(void) {
  void *lib = dlopen("libfreetype.so.6", RTLD_NOW | RTLD_LOCAL);
  if (!lib) {
    fprintf(stderr, "vDrawText: no font: libfreetype.so.6 cannot be loaded; no text is drawn\n");
    return;
  }
  int (*init)(void **);
  int (*newFace)(void *, const char *, long, vesk__FtFace **);
  int (*setPixelSizes)(vesk__FtFace *, unsigned, unsigned);
  int (*done)(void *);
  *(void **)&init = dlsym(lib, "FT_Init_FreeType");
  *(void **)&newFace = dlsym(lib, "FT_New_Face");
  *(void **)&setPixelSizes = dlsym(lib, "FT_Set_Pixel_Sizes");
  *(void **)&done = dlsym(lib, "FT_Done_FreeType");
  *(void **)&vesk__ft.loadChar = dlsym(lib, "FT_Load_Char");
  void *library = NULL;
  if (!init || !newFace || !setPixelSizes || !done || !vesk__ft.loadChar || init(&library) != 0) {
    fprintf(stderr, "vDrawText: no font: libfreetype.so.6 does not start; no text is drawn\n");
    return;
  }
  const char *path = vesk__fontPath();
  /* The file is opened only to test it, since FreeType opens the path itself. Null with err 0 is
     the not-regular case; other errors go on to newFace, whose message covers them. */
  int64_t size;
  int err = 0;
  FILE *f = vPlatOpenRegular(path, &size, &err);
  if (f) fclose(f);
  if (!f && err == 0) {
    fprintf(stderr, "vDrawText: no font: %s: " VPlatNotRegular " (VESK_FONT names another); "
                    "no text is drawn\n", path);
    done(library);
    return;
  }
  if (newFace(library, path, 0, &vesk__ft.face) != 0) {
    fprintf(stderr,
            "vDrawText: no font: %s cannot be read as a font (VESK_FONT names another); "
            "no text is drawn\n",
            path);
    done(library);
    return;
  }
  if (setPixelSizes(vesk__ft.face, 0, VTextPixels) != 0) {
    fprintf(stderr, "vDrawText: no font: %s has no size of %d pixels; no text is drawn\n", path,
            (int)VTextPixels);
    done(library); /* and the face with it */
    return;
  }
  /* Positions are in 1/64 pixel, and the baseline is rounded up: 950 gives 1013 >> 6 = 15. */
  vesk__ft.ascent = (int32_t)((vesk__ft.face->size->ascender + 63) >> 6);
  vesk__ft.ok = 1;
}

VApi int vPlatFontOpen(int32_t *ascent) {
  pthread_once(&vesk__ft.once, vesk__fontLoad);
  *ascent = vesk__ft.ascent;
  return vesk__ft.ok ? 0 : -1;
}

VApi int vPlatFontGlyph(uint32_t ch, VPlatGlyph *g) {
  if (!vesk__ft.ok || vesk__ft.loadChar(vesk__ft.face, ch, vesk__FtLoadRender) != 0) return -1;
  const vesk__FtGlyphSlot *slot = vesk__ft.face->glyph;
  /* A blank such as the space has no bitmap to check, but still succeeds for its advance. */
  int empty = !slot->bitmap.rows || !slot->bitmap.width;
  /* A negative pitch means rows stored bottom up, which VPlatGlyph cannot describe. */
  if (!empty && (slot->bitmap.pixelMode != vesk__FtPixelModeGray || slot->bitmap.pitch < 0)) return -1;
  g->coverage = slot->bitmap.buffer;
  g->width = (int32_t)slot->bitmap.width;
  g->rows = (int32_t)slot->bitmap.rows;
  g->pitch = slot->bitmap.pitch;
  g->left = slot->bitmapLeft;
  g->top = slot->bitmapTop;
  /* Rounded to the nearest pixel: 600 gives 9, 617 gives 10. */
  g->advance = (int32_t)((slot->advanceX + 32) >> 6);
  return 0;
}
