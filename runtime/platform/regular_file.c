/* Regular files only, for the files that variables name. */
#ifndef _POSIX_C_SOURCE
#define _POSIX_C_SOURCE 200809L
#endif
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/regular_file.h"

VApi FILE *vPlatOpenRegular(const char *path, int64_t *size, int *err) {
  /* Non-blocking, so that opening a FIFO does not wait for a writer; it
   * changes nothing for a regular file. */
  int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    *err = errno;
    return NULL;
  }
  struct stat st;
  FILE *f = NULL;
  if (fstat(fd, &st) != 0)
    *err = errno;
  else if (!S_ISREG(st.st_mode))
    *err = 0;
  else if (!(f = fdopen(fd, "rb")))
    *err = errno;
  if (!f) {
    close(fd);
    return NULL;
  }
  *size = (int64_t)st.st_size;
  return f;
}
