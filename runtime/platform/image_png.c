/* PNG pictures decoded with libpng from bytes in memory: every colour type
 * and depth is expanded to 8-bit RGBA, a tRNS chunk to alpha. */
#include <png.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "platform/image.h"

/* Decodes a PNG held in memory into the caller's pixel array through libpng's callbacks.
   vPlatImageDecode keeps one vesk__PngSource on its stack and hands it to libpng twice: as the
   error pointer, where vesk__pngError leaves its message, and as the read pointer, from which
   vesk__pngRead serves bytes. An error raised after the setjmp jumps back to it, where everything
   is freed and the message becomes the caller's reason. */
typedef struct vesk__PngSource {
  const unsigned char *data;
  size_t size, at;
  char message[128]; /* libpng's reason for stopping */
} vesk__PngSource;

VLocal void vesk__pngRead(png_structp png, png_bytep out, png_size_t n) {
  vesk__PngSource *src = png_get_io_ptr(png);
  /* at never passes size, so the subtraction cannot wrap. The decoder compares this exact word
     after the jump. */
  if (n > src->size - src->at) png_error(png, "truncated");
  memcpy(out, src->data + src->at, n);
  src->at += n;
}

VLocal void vesk__pngError(png_structp png, png_const_charp message) {
  vesk__PngSource *src = png_get_error_ptr(png);
  snprintf(src->message, sizeof src->message, "%s", message);
  png_longjmp(png, 1);
}

VLocal void vesk__pngWarning(png_structp png, png_const_charp message) {
  (void)png;
  (void)message;
}

VApi int vPlatImageDecode(const unsigned char *data, size_t size, VImage *img, char *why,
                          size_t whySize) {
  vesk__PngSource src = {data, size, 0, ""};
  png_bytep *rows = malloc((size_t)img->height * sizeof *rows);
  png_structp png =
      rows ? png_create_read_struct(PNG_LIBPNG_VER_STRING, &src, vesk__pngError, vesk__pngWarning)
           : NULL;
  png_infop info = png ? png_create_info_struct(png) : NULL;
  if (!info) {
    png_destroy_read_struct(&png, &info, NULL);
    free(rows);
    snprintf(why, whySize, "no memory for it");
    return -1;
  }
  /* png, info and rows are set before this and not changed before a jump, so they can still be
     freed here. */
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, NULL);
    free(rows);
    if (strcmp(src.message, "truncated") == 0)
      snprintf(why, whySize, "it is truncated");
    else
      snprintf(why, whySize, "it is corrupt: %s", src.message);
    return -1;
  }
  png_set_read_fn(png, &src, vesk__pngRead);
  png_set_user_limits(png, VWinSideMax, VWinSideMax);
  png_read_info(png, info);
  if (png_get_image_width(png, info) != (png_uint_32)img->width ||
      png_get_image_height(png, info) != (png_uint_32)img->height)
    png_error(png, "its header changed");
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  /* Adds an opaque alpha only where the expansion left none; each row is then width * 4 bytes,
     which is checked below. */
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != (size_t)img->width * 4) png_error(png, "unexpected row size");
  unsigned char *bytes = (unsigned char *)img->pixels;
  /* The rows point straight into img->pixels, so no second picture is needed. */
  for (int32_t y = 0; y < img->height; y++) rows[y] = bytes + (size_t)y * (size_t)img->width * 4;
  png_read_image(png, rows);
  png_read_end(png, NULL);
  png_destroy_read_struct(&png, &info, NULL);
  free(rows);
  /* RGBA bytes to 0xAARRGGBB words, in place */
  for (size_t i = 0, n = (size_t)img->width * (size_t)img->height; i < n; i++) {
    const unsigned char *p = bytes + 4 * i;
    /* The four bytes are read before the word replaces them: 11 22 33 80 becomes 0x80112233. */
    img->pixels[i] = (uint32_t)p[3] << 24 | (uint32_t)p[0] << 16 | (uint32_t)p[1] << 8 | p[2];
  }
  return 0;
}
