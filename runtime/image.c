/* Pictures from PNG files: loading (the header checked here, the pixels
 * decoded by the platform) and drawing into a window with alpha blending,
 * clipped to the picture and to the framebuffer. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "platform/image.h"
#include "vesk.h"

/* The size in a PNG's header, after its signature and the IHDR chunk's
 * length and name; -1 with the reason when the bytes are no PNG or the
 * size is none a window could show. */
VLocal int vesk__imageHeader(const unsigned char *data, size_t size, int32_t *w, int32_t *h,
                             char *why, size_t whySize) {
  static const unsigned char signature[8] = {137, 'P', 'N', 'G', 13, 10, 26, 10};
  if (size < 8 || memcmp(data, signature, 8) != 0) {
    snprintf(why, whySize, "it is no PNG file");
    return -1;
  }
  if (size < 33) {
    snprintf(why, whySize, "it is truncated");
    return -1;
  }
  if (memcmp(data + 12, "IHDR", 4) != 0) {
    snprintf(why, whySize, "it is corrupt: no header chunk");
    return -1;
  }
  uint32_t width = (uint32_t)data[16] << 24 | (uint32_t)data[17] << 16 | (uint32_t)data[18] << 8 |
                   data[19];
  uint32_t height = (uint32_t)data[20] << 24 | (uint32_t)data[21] << 16 |
                    (uint32_t)data[22] << 8 | data[23];
  if (width == 0 || height == 0) {
    snprintf(why, whySize, "it has no pixels (%u x %u)", (unsigned)width, (unsigned)height);
    return -1;
  }
  if (width > VWinSideMax || height > VWinSideMax ||
      !winSizeFits((int32_t)width, (int32_t)height)) {
    snprintf(why, whySize, "it is %u x %u pixels, more than a window holds", (unsigned)width,
             (unsigned)height);
    return -1;
  }
  *w = (int32_t)width;
  *h = (int32_t)height;
  return 0;
}

VApi VImage *imageLoad(VComArg *owner, const char *path, char *why, size_t whySize) {
  unsigned char *data = NULL;
  size_t size = 0;
  VImage *img = NULL;
  int32_t w, h;
  if (!owner || !path) {
    snprintf(why, whySize, "no file named");
    return NULL;
  }
  if (vPlatImageRead(path, &data, &size, why, whySize) != 0) return NULL;
  if (vesk__imageHeader(data, size, &w, &h, why, whySize) == 0) {
    size_t bytes = (size_t)w * (size_t)h * sizeof(uint32_t);
    img = memAlloc(owner->mem, sizeof *img);
    uint32_t *pixels = img ? memAlloc(owner->mem, bytes) : NULL;
    if (!pixels) {
      if (img) memFree(owner->mem, sizeof *img, img);
      img = NULL;
      snprintf(why, whySize, "no memory for its %d x %d pixels", (int)w, (int)h);
    } else {
      *img = (VImage){w, h, pixels};
      if (vPlatImageDecode(data, size, img, why, whySize) != 0) {
        memFree(owner->mem, bytes, pixels);
        memFree(owner->mem, sizeof *img, img);
        img = NULL;
      }
    }
  }
  free(data);
  return img;
}

VApi void imageFree(VComArg *owner, VImage *img) {
  if (!owner || !img) return;
  memFree(owner->mem, (size_t)img->width * (size_t)img->height * sizeof(uint32_t), img->pixels);
  memFree(owner->mem, sizeof *img, img);
}

VApi VImage *vLoadImage(const char *path) {
  char why[200];
  VImage *img = imageLoad(vMainArg, path, why, sizeof why);
  if (!img) {
    printf("runtime error : vLoadImage: cannot load \"%s\": %s\n", path ? path : "", why);
    fflush(stdout);
    exit(1);
  }
  return img;
}

VApi int32_t vImageW(const VImage *img) {
  return img ? img->width : -1;
}

VApi int32_t vImageH(const VImage *img) {
  return img ? img->height : -1;
}

/* One picture pixel s (0xAARRGGBB) onto d: blended under mode set, and
 * under the other modes combined where it is at least half opaque. */
static inline uint32_t vesk__imageOnto(uint32_t d, uint32_t s, unsigned mode) {
  uint32_t a = s >> 24, c = s & 0xFFFFFF;
  if (mode != VWinMode_Set) {
    if (a < 128) return d;
    return mode == VWinMode_Or ? d | c : mode == VWinMode_And ? d & c : mode == VWinMode_Xor ? d ^ c : d;
  }
  if (a == 255) return c;
  if (a == 0) return d;
  uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8)
    out |= (((d >> shift & 255) * (255 - a) + (c >> shift & 255) * a + 127) / 255) << shift;
  return out;
}

VApi void vDrawImagePart(VWin *win, const VImage *img, int32_t sx, int32_t sy, int32_t w,
                         int32_t h, int32_t x, int32_t y) {
  if (!win || !img || w <= 0 || h <= 0) return;
  int64_t x0 = sx, y0 = sy, x1 = (int64_t)sx + w, y1 = (int64_t)sy + h;
  int64_t dx = scaleCoord(win, x), dy = scaleCoord(win, y);
  /* the part inside the picture, its destination moving with its start */
  if (x0 < 0) dx -= x0, x0 = 0;
  if (y0 < 0) dy -= y0, y0 = 0;
  if (x1 > img->width) x1 = img->width;
  if (y1 > img->height) y1 = img->height;
  /* then inside the framebuffer */
  if (dx < 0) x0 -= dx, dx = 0;
  if (dy < 0) y0 -= dy, dy = 0;
  if (x1 - x0 > win->width - dx) x1 = x0 + win->width - dx;
  if (y1 - y0 > win->height - dy) y1 = y0 + win->height - dy;
  if (x0 >= x1 || y0 >= y1) return;
  for (int64_t r = y0; r < y1; r++) {
    const uint32_t *src = img->pixels + (size_t)r * (size_t)img->width + (size_t)x0;
    uint32_t *dst = win->pixels + (size_t)(dy + r - y0) * (size_t)win->width + (size_t)dx;
    for (int64_t k = 0; k < x1 - x0; k++) dst[k] = vesk__imageOnto(dst[k], src[k], win->mode);
  }
}

VApi void vDrawImage(VWin *win, const VImage *img, int32_t x, int32_t y) {
  if (img) vDrawImagePart(win, img, 0, 0, img->width, img->height, x, y);
}
