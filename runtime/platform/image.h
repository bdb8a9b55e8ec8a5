/* Image files of the platform layer: a file's bytes, read whole, and a PNG
 * decoded from them. */
#ifndef VESK_PLATFORM_IMAGE_H
#define VESK_PLATFORM_IMAGE_H

#include <stddef.h>
#include <stdint.h>

#include "vesk.h"

/* Files larger than this are refused before they are read. */
enum { VImageFileMax = 256 * 1024 * 1024 };

/* Reads the regular file at path whole into a block of the heap (free it
 * with free). 0 on success; -1 with the reason in why (a directory, a FIFO
 * or a device is refused without waiting for it). */
VApi int vPlatImageRead(const char *path, unsigned char **data, size_t *size, char *why,
                        size_t whySize);

/* Decodes a PNG of img->width x img->height pixels (its header says so)
 * into img->pixels as 0xAARRGGBB, alpha not premultiplied. 0 on success;
 * -1 with the reason in why. */
VApi int vPlatImageDecode(const unsigned char *data, size_t size, VImage *img, char *why,
                          size_t whySize);

#endif
