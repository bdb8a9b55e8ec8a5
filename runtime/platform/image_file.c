/* Image files read whole, through POSIX: opened without blocking, so that
 * a FIFO or a device named as a picture is refused instead of waited on. */
#ifndef _POSIX_C_SOURCE
#define _POSIX_C_SOURCE 200809L
#endif
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/image.h"

VApi int vPlatImageRead(const char *path, unsigned char **data, size_t *size, char *why,
                        size_t whySize) {
  int fd = open(path, O_RDONLY | O_NONBLOCK);
  if (fd < 0) {
    snprintf(why, whySize, "%s", strerror(errno));
    return -1;
  }
  struct stat st;
  const char *refusal = NULL;
  if (fstat(fd, &st) != 0)
    refusal = strerror(errno);
  else if (S_ISDIR(st.st_mode))
    refusal = "it is a folder";
  else if (!S_ISREG(st.st_mode))
    refusal = "it is no regular file";
  else if (st.st_size > VImageFileMax)
    refusal = "it is larger than 256 MiB";
  unsigned char *block = refusal ? NULL : malloc(st.st_size ? (size_t)st.st_size : 1);
  if (!refusal && !block) refusal = "no memory for it";
  size_t got = 0;
  while (!refusal && got < (size_t)st.st_size) {
    ssize_t n = read(fd, block + got, (size_t)st.st_size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) refusal = strerror(errno);
    if (n <= 0) break; /* a file that shrank is read as far as it goes */
    got += (size_t)n;
  }
  close(fd);
  if (refusal) {
    free(block);
    snprintf(why, whySize, "%s", refusal);
    return -1;
  }
  *data = block;
  *size = got;
  return 0;
}
