/* Frame files: with VESK_FRAMES set, every finished flush of a window is
 * also written as a PNG picture of its framebuffer (libpng). */
#ifndef _POSIX_C_SOURCE
#define _POSIX_C_SOURCE 200809L
#endif
#include <png.h>
#include <stdio.h>
#include <stdlib.h>

#include "platform/video.h"

VLocal void vesk__framesWritePng(FILE *f, const VWin *win, png_bytep row) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, NULL, NULL, NULL);
  if (!png) return;
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return;
  }
  png_init_io(png, f);
  png_set_compression_level(png, 3);
  png_set_IHDR(png, info, (png_uint_32)win->width, (png_uint_32)win->height, 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int32_t y = 0; y < win->height; y++) {
    const uint32_t *src = win->pixels + (size_t)y * (size_t)win->width;
    for (int32_t x = 0; x < win->width; x++) {
      row[3 * x] = (png_byte)(src[x] >> 16);
      row[3 * x + 1] = (png_byte)(src[x] >> 8);
      row[3 * x + 2] = (png_byte)src[x];
    }
    png_write_row(png, row);
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
}

VApi void vPlatFramesWrite(const VWin *win, uint32_t n) {
  const char *dir = getenv("VESK_FRAMES");
  if (!dir || !*dir) return;
  size_t len = 0;
  while (dir[len]) len++;
  char *path = malloc(len + 40);
  png_bytep row = malloc((size_t)win->width * 3);
  if (path && row) {
    snprintf(path, len + 40, "%s/win%d-%06u.png", dir, (int)win->slot, (unsigned)n);
    FILE *f = fopen(path, "wb");
    if (f) {
      vesk__framesWritePng(f, win, row);
      fclose(f);
    }
  }
  free(row);
  free(path);
}
