/* Recordings: with VESK_RECORD=FILE, every flush of the window that
 * flushed last is also a frame of an animated GIF (giflib, loaded with
 * dlopen like the font library, so that programs link nothing more).
 * A frame's time runs to the next flush: the program's waits in between
 * for a headless window, so that the same program and session give the
 * same bytes, and the clock for a window on a screen. A frame of at most
 * 256 colours keeps them exactly; one of more is quantised. Each frame is
 * written when the next one comes (its time is known then), the last one
 * when the process ends. */
#ifndef _POSIX_C_SOURCE
#define _POSIX_C_SOURCE 200809L
#endif
#include <dlfcn.h>
#include <errno.h>
#include <gif_lib.h>
#include <pthread.h>
#include <stdlib.h>
#include <string.h>

#include "platform/clock.h"
#include "platform/video.h"

#define VESK__GIF_FUNCTIONS(X)                                                               \
  X(EGifOpenFileName) X(EGifSetGifVersion) X(EGifPutScreenDesc) X(EGifPutExtensionLeader) \
  X(EGifPutExtensionBlock) X(EGifPutExtensionTrailer) X(EGifPutExtension) X(EGifPutImageDesc) \
  X(EGifPutLine) X(EGifCloseFile) X(GifMakeMapObject) X(GifFreeMapObject) X(GifQuantizeBuffer) \
  X(EGifGCBToExtension) X(GifErrorString)

static struct {
  int tried, ok;
#define VESK__GIF_POINTER(name) __typeof__(&name) name;
  VESK__GIF_FUNCTIONS(VESK__GIF_POINTER)
#undef VESK__GIF_POINTER
} vesk__gif;

/* The recording, touched only by the program's thread (flushes, waits and
 * the end of the process). */
static struct {
  int started, stopped;
  const char *path;
  GifFileType *file;
  const VWin *win;
  int32_t width, height;
  unsigned char *held; /* the frame not yet written: indices */
  ColorMapObject *heldMap;
  int64_t slept, clockAt;
  int clocked;         /* the window is on a screen: frame times by the clock */
  int64_t centis;      /* centiseconds written so far */
} vesk__rec;

VLocal void vesk__recStop(const char *why) {
  if (!vesk__rec.stopped)
    vWarn("cannot write the recording %s: %s; nothing more is recorded", vesk__rec.path, why);
  vesk__rec.stopped = 1;
  if (vesk__rec.file) vesk__gif.EGifCloseFile(vesk__rec.file, NULL);
  vesk__rec.file = NULL;
  free(vesk__rec.held);
  vesk__rec.held = NULL;
  if (vesk__rec.heldMap) vesk__gif.GifFreeMapObject(vesk__rec.heldMap);
  vesk__rec.heldMap = NULL;
}

VLocal int vesk__recLoad(void) {
  if (vesk__gif.tried) return vesk__gif.ok;
  vesk__gif.tried = 1;
  void *lib = dlopen("libgif.so.7", RTLD_NOW | RTLD_LOCAL);
  if (!lib) return 0;
#define VESK__GIF_LOOKUP(name) *(void **)&vesk__gif.name = dlsym(lib, #name);
  VESK__GIF_FUNCTIONS(VESK__GIF_LOOKUP)
#undef VESK__GIF_LOOKUP
#define VESK__GIF_CHECK(name) &&vesk__gif.name
  vesk__gif.ok = 1 VESK__GIF_FUNCTIONS(VESK__GIF_CHECK);
#undef VESK__GIF_CHECK
  return vesk__gif.ok;
}

VLocal const char *vesk__recError(int code) {
  const char *s = vesk__gif.GifErrorString(code);
  return s ? s : "giflib failed";
}

/* The time now in ms, as frame times count it. */
VLocal int64_t vesk__recNow(void) {
  return vesk__rec.clocked ? (int64_t)vPlatClockMs() - vesk__rec.clockAt : vesk__rec.slept;
}

/* Writes the held frame, shown until `until` ms. */
VLocal void vesk__recWriteHeld(int64_t until) {
  if (!vesk__rec.held || !vesk__rec.file) return;
  int64_t end = (until + 5) / 10; /* rounded, and carried from frame to frame */
  GraphicsControlBlock gcb = {DISPOSAL_UNSPECIFIED, false, (int)(end - vesk__rec.centis),
                              NO_TRANSPARENT_COLOR};
  vesk__rec.centis = end;
  GifByteType ext[4];
  size_t n = vesk__gif.EGifGCBToExtension(&gcb, ext);
  GifFileType *f = vesk__rec.file;
  int ok = vesk__gif.EGifPutExtension(f, GRAPHICS_EXT_FUNC_CODE, (int)n, ext) == GIF_OK &&
           vesk__gif.EGifPutImageDesc(f, 0, 0, vesk__rec.width, vesk__rec.height, false,
                                      vesk__rec.heldMap) == GIF_OK;
  for (int32_t y = 0; ok && y < vesk__rec.height; y++)
    ok = vesk__gif.EGifPutLine(f, vesk__rec.held + (size_t)y * (size_t)vesk__rec.width,
                               vesk__rec.width) == GIF_OK;
  free(vesk__rec.held);
  vesk__rec.held = NULL;
  vesk__gif.GifFreeMapObject(vesk__rec.heldMap);
  vesk__rec.heldMap = NULL;
  if (!ok) vesk__recStop(vesk__recError(f->Error));
}

VLocal void vesk__recEnd(void) {
  if (!vesk__rec.file) return;
  vesk__recWriteHeld(vesk__recNow());
  if (!vesk__rec.file) return;
  int error = 0;
  if (vesk__gif.EGifCloseFile(vesk__rec.file, &error) != GIF_OK) {
    vesk__rec.file = NULL;
    vesk__recStop(vesk__recError(error));
  }
  vesk__rec.file = NULL;
}

/* A new file for frames of width x height, looping for ever. */
VLocal int vesk__recOpen(const VWin *win) {
  int error = 0;
  errno = 0;
  GifFileType *f = vesk__gif.EGifOpenFileName(vesk__rec.path, false, &error);
  if (!f) {
    vesk__recStop(errno ? strerror(errno) : vesk__recError(error));
    return -1;
  }
  vesk__gif.EGifSetGifVersion(f, true);
  static const GifByteType loop[3] = {1, 0, 0};
  int ok = vesk__gif.EGifPutScreenDesc(f, win->width, win->height, 8, 0, NULL) == GIF_OK &&
           vesk__gif.EGifPutExtensionLeader(f, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
           vesk__gif.EGifPutExtensionBlock(f, 11, "NETSCAPE2.0") == GIF_OK &&
           vesk__gif.EGifPutExtensionBlock(f, 3, loop) == GIF_OK &&
           vesk__gif.EGifPutExtensionTrailer(f) == GIF_OK;
  vesk__rec.file = f;
  if (!ok) {
    vesk__recStop(vesk__recError(f->Error));
    return -1;
  }
  vesk__rec.win = win;
  vesk__rec.width = win->width;
  vesk__rec.height = win->height;
  vesk__rec.clocked = atomic_load(&win->hwnd) && atomic_load(&win->hwnd)->video->userCloses;
  vesk__rec.clockAt = vPlatClockMs();
  vesk__rec.slept = 0;
  vesk__rec.centis = 0;
  return 0;
}

/* The frame's colours in a map and its pixels as indices: exactly when
 * there are at most 256, else quantised by giflib. */
VLocal int vesk__recIndex(const VWin *win, unsigned char *out, ColorMapObject **map) {
  size_t n = (size_t)win->width * (size_t)win->height;
  uint32_t colours[256];
  int count = 0;
  enum { Slots = 1024 };
  int32_t slot[Slots]; /* open addressing: colour index + 1 */
  memset(slot, 0, sizeof slot);
  size_t i = 0;
  for (; i < n; i++) {
    uint32_t c = win->pixels[i] & 0xFFFFFF;
    uint32_t h = (c * 2654435761u) >> 22;
    while (slot[h] && colours[slot[h] - 1] != c) h = (h + 1) & (Slots - 1);
    if (!slot[h]) {
      if (count == 256) break;
      colours[count] = c;
      slot[h] = ++count;
    }
    out[i] = (unsigned char)(slot[h] - 1);
  }
  if (i == n) {
    int size = 2;
    while (size < count) size *= 2;
    *map = vesk__gif.GifMakeMapObject(size, NULL);
    if (!*map) return -1;
    for (int k = 0; k < size; k++) {
      uint32_t c = k < count ? colours[k] : 0;
      (*map)->Colors[k] = (GifColorType){(GifByteType)(c >> 16), (GifByteType)(c >> 8), (GifByteType)c};
    }
    return 0;
  }
  GifByteType *planes = malloc(3 * n);
  *map = vesk__gif.GifMakeMapObject(256, NULL);
  int size = 256, ok = planes && *map;
  if (ok) {
    for (size_t k = 0; k < n; k++) {
      uint32_t c = win->pixels[k];
      planes[k] = (GifByteType)(c >> 16);
      planes[n + k] = (GifByteType)(c >> 8);
      planes[2 * n + k] = (GifByteType)c;
    }
    ok = vesk__gif.GifQuantizeBuffer((unsigned)win->width, (unsigned)win->height, &size, planes,
                                     planes + n, planes + 2 * n, out, (*map)->Colors) == GIF_OK;
  }
  free(planes);
  if (!ok && *map) vesk__gif.GifFreeMapObject(*map);
  return ok ? 0 : -1;
}

VApi void vPlatRecordSlept(int32_t ms) {
  if (vesk__rec.file) vesk__rec.slept += ms;
}

VApi void vPlatRecordFrame(const VWin *win) {
  if (vesk__rec.stopped) return;
  if (!vesk__rec.started) {
    vesk__rec.started = 1;
    vesk__rec.path = getenv("VESK_RECORD");
    if (!vesk__rec.path || !*vesk__rec.path) {
      vesk__rec.stopped = 1;
      return;
    }
    if (!vesk__recLoad()) {
      vesk__recStop("libgif.so.7 cannot be loaded");
      return;
    }
    atexit(vesk__recEnd);
  }
  /* Another window starts the recording over. */
  if (vesk__rec.file && vesk__rec.win != win) {
    free(vesk__rec.held);
    vesk__rec.held = NULL;
    if (vesk__rec.heldMap) vesk__gif.GifFreeMapObject(vesk__rec.heldMap);
    vesk__rec.heldMap = NULL;
    vesk__gif.EGifCloseFile(vesk__rec.file, NULL);
    vesk__rec.file = NULL;
  }
  if (!vesk__rec.file && vesk__recOpen(win) != 0) return;
  int64_t now = vesk__recNow();
  vesk__recWriteHeld(now);
  if (!vesk__rec.file) return;
  unsigned char *frame = malloc((size_t)win->width * (size_t)win->height);
  ColorMapObject *map = NULL;
  if (!frame || vesk__recIndex(win, frame, &map) != 0) {
    free(frame);
    vesk__recStop("no memory for a frame");
    return;
  }
  vesk__rec.held = frame;
  vesk__rec.heldMap = map;
}
