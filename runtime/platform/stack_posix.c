/* The calling thread's stack on POSIX, as the C library records it. Only
 * interp's compiler asks, so the single file leaves it out (its programs
 * keep the C library's default features). */
#ifndef VSingleFile
#define _GNU_SOURCE
#include <pthread.h>

#include "platform/stack.h"

VApi uintptr_t vPlatStackLow(void) {
  pthread_attr_t attr;
  if (pthread_getattr_np(pthread_self(), &attr) != 0) return 0;
  void *low = NULL;
  size_t size = 0;
  int known = pthread_attr_getstack(&attr, &low, &size) == 0;
  pthread_attr_destroy(&attr);
  return known ? (uintptr_t)low : 0;
}
#endif
