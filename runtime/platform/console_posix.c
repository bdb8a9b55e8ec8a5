/* Console input readiness on POSIX: the stdio buffer, then poll(). */
#ifndef _POSIX_C_SOURCE
#define _POSIX_C_SOURCE 200809L
#endif
#include "platform/console.h"

#include <poll.h>

VApi int vPlatInputReady(FILE *f, int32_t ms) {
#if defined(__GLIBC__)
  if (f->_IO_read_ptr < f->_IO_read_end) return 1;
  struct pollfd p = {fileno(f), POLLIN, 0};
  /* A signal (EINTR) counts as the time being up: the caller decides. */
  return poll(&p, 1, ms) > 0;
#else
  (void)f, (void)ms;
  return 1;
#endif
}
