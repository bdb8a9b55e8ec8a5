/* Time services on POSIX: nanosleep and CLOCK_MONOTONIC. */
#ifndef _POSIX_C_SOURCE
#define _POSIX_C_SOURCE 200809L
#endif
#include "platform/clock.h"

#include <sched.h>
#include <time.h>

VApi void vPlatSleep(int32_t ms) {
  if (ms <= 0) {
    sched_yield();
    return;
  }
  /* The split keeps the nanosecond part below one second, as nanosleep requires: 1500 ms becomes 1
     s and 500000000 ns. */
  struct timespec ts = {ms / 1000, (long)(ms % 1000) * 1000000L};
  /* A signal ends nanosleep early with the unslept time in ts, so the loop sleeps only the rest. */
  while (nanosleep(&ts, &ts) != 0) {
  }
}

VLocal int64_t vesk__monotonicMs(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (int64_t)ts.tv_sec * 1000 + ts.tv_nsec / 1000000;
}

VApi int32_t vPlatClockMs(void) {
  static int64_t start = -1;
  if (start < 0) start = vesk__monotonicMs();
  return (int32_t)(vesk__monotonicMs() - start);
}
