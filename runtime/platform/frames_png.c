/* Frame files: with VESK_FRAMES set, every finished flush of a window is
 * also written as a PNG picture of its framebuffer (libpng); and the
 * screenshots that F12 takes. */
#ifndef _POSIX_C_SOURCE
#define _POSIX_C_SOURCE 200809L
#endif
#include <errno.h>
#include <png.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "platform/video.h"

/* libpng reports through these instead of printing: an error ends the
 * write (setjmp below), a warning changes nothing in the picture. */
VLocal void vesk__framesPngError(png_structp png, png_const_charp message) {
  (void)message;
  png_longjmp(png, 1);
}

VLocal void vesk__framesPngWarning(png_structp png, png_const_charp message) {
  (void)png;
  (void)message;
}

/* 0 when the picture of w x h pixels, rows stride pixels apart, went to
 * f, else -1. */
VLocal int vesk__framesWritePng(FILE *f, const uint32_t *pixels, int32_t w, int32_t h,
                                size_t stride, png_bytep row) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, NULL, vesk__framesPngError,
                                            vesk__framesPngWarning);
  if (!png) return -1;
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return -1;
  }
  png_init_io(png, f);
  png_set_compression_level(png, 3);
  png_set_IHDR(png, info, (png_uint_32)w, (png_uint_32)h, 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int32_t y = 0; y < h; y++) {
    const uint32_t *src = pixels + (size_t)y * stride;
    for (int32_t x = 0; x < w; x++) {
      row[3 * x] = (png_byte)(src[x] >> 16);
      row[3 * x + 1] = (png_byte)(src[x] >> 8);
      row[3 * x + 2] = (png_byte)src[x];
    }
    png_write_row(png, row);
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return 0;
}

/* Set by the first frame that cannot be written: it is reported, a half
 * of it is removed, and no frame is written after it, so that the frames
 * kept are whole and have no gaps. */
static atomic_int vesk__framesStopped;

VLocal void vesk__framesFailed(const char *path, int err) {
  if (!atomic_exchange(&vesk__framesStopped, 1))
    vWarn("cannot write the frame %s: %s; frames are not kept", path, strerror(err));
}

VApi void vPlatFramesWrite(const VWin *win, uint32_t n) {
  const char *dir = getenv("VESK_FRAMES");
  if (!dir || !*dir || atomic_load(&vesk__framesStopped)) return;
  size_t len = strlen(dir) + 40;
  char *path = malloc(len);
  png_bytep row = malloc((size_t)win->width * 3);
  if (path && row) {
    snprintf(path, len, "%s/win%d-%06u.png", dir, (int)win->slot, (unsigned)n);
    FILE *f = fopen(path, "wb");
    if (!f) {
      vesk__framesFailed(path, errno);
    } else {
      errno = 0;
      int failed = vesk__framesWritePng(f, win->pixels, win->width, win->height,
                                        (size_t)win->width, row) != 0 ||
                   fflush(f) != 0 || ferror(f);
      int err = errno ? errno : EIO;
      if (fclose(f) != 0 && !failed) {
        failed = 1;
        err = errno;
      }
      if (failed) {
        remove(path);
        vesk__framesFailed(path, err);
      }
    }
  }
  free(row);
  free(path);
}

/* The name is the local time of the key; a second screenshot in the same
 * second gets -2, -3, ... rather than replacing the first. */
VApi void vPlatScreenshot(const uint32_t *pixels, int32_t w, int32_t h, size_t stride) {
  char name[64], stamp[32];
  time_t now = time(NULL);
  struct tm local;
  localtime_r(&now, &local);
  strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  FILE *f = NULL;
  for (int n = 1; !f && n < 100; n++) {
    if (n == 1)
      snprintf(name, sizeof name, "vesk-%s.png", stamp);
    else
      snprintf(name, sizeof name, "vesk-%s-%d.png", stamp, n);
    f = fopen(name, "wbx");
    if (!f && errno != EEXIST) break;
  }
  png_bytep row = malloc((size_t)w * 3);
  int failed = !f || !row;
  int err = f ? ENOMEM : errno;
  if (!failed) {
    errno = 0;
    failed = vesk__framesWritePng(f, pixels, w, h, stride, row) != 0 || fflush(f) != 0 || ferror(f);
    err = errno ? errno : EIO;
  }
  if (f && fclose(f) != 0 && !failed) {
    failed = 1;
    err = errno;
  }
  free(row);
  if (failed) {
    if (f) remove(name);
    vWarn("cannot save the screenshot %s: %s", name, strerror(err));
  } else {
    vWarn("saved the screenshot %s", name);
  }
}
