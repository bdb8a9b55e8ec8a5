/* PNG pictures in the web build, which has no libpng: decoded by the
 * stb_image that Emscripten carries, from bytes in memory, to RGBA. */
#if defined(VGraph_Web)
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_SIMD
#include <stb_image.h>

#include "platform/image.h"

VApi int vPlatImageDecode(const unsigned char *data, size_t size, VImage *img, char *why,
                          size_t whySize) {
  int w, h, channels;
  unsigned char *rgba = size > (size_t)INT32_MAX
                            ? NULL
                            : stbi_load_from_memory(data, (int)size, &w, &h, &channels, 4);
  if (!rgba) {
    const char *reason = stbi_failure_reason();
    snprintf(why, whySize, "it is corrupt: %s", reason ? reason : "unreadable");
    return -1;
  }
  if (w != img->width || h != img->height) {
    stbi_image_free(rgba);
    snprintf(why, whySize, "it is corrupt: its header changed");
    return -1;
  }
  for (size_t i = 0, n = (size_t)w * (size_t)h; i < n; i++) {
    const unsigned char *p = rgba + 4 * i;
    img->pixels[i] = (uint32_t)p[3] << 24 | (uint32_t)p[0] << 16 | (uint32_t)p[1] << 8 | p[2];
  }
  stbi_image_free(rgba);
  return 0;
}

#endif
