/* Image files read whole: a regular file only (see regular_file.h), so that
 * a FIFO or a device named as a picture is refused instead of waited on. */
#ifndef _POSIX_C_SOURCE
#define _POSIX_C_SOURCE 200809L
#endif
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include "platform/image.h"
#include "platform/regular_file.h"

VApi int vPlatImageRead(const char *path, unsigned char **data, size_t *size, char *why,
                        size_t whySize) {
  int64_t length = 0;
  int err = 0;
  FILE *f = vPlatOpenRegular(path, &length, &err);
  const char *refusal = NULL;
  struct stat st;
  if (!f)
    refusal = err ? strerror(err)
              : stat(path, &st) == 0 && S_ISDIR(st.st_mode) ? "it is a folder"
                                                            : VPlatNotRegular;
  else if (length > VImageFileMax)
    refusal = "it is larger than 256 MiB";
  unsigned char *block = refusal ? NULL : malloc(length ? (size_t)length : 1);
  if (!refusal && !block) refusal = "no memory for it";
  /* A file that shrank meanwhile is read as far as it goes. */
  size_t got = block ? fread(block, 1, (size_t)length, f) : 0;
  if (block && ferror(f)) refusal = strerror(errno);
  if (f) fclose(f);
  if (refusal) {
    free(block);
    snprintf(why, whySize, "%s", refusal);
    return -1;
  }
  *data = block;
  *size = got;
  return 0;
}
