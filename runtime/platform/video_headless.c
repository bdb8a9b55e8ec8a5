/* The headless backend: no OS window, the same thread, states and
 * hand-offs, so that every program runs on a machine without a display. A
 * paint is answered at once; VESK_FRAMES still records every flush, and
 * VESK_INPUT plays its session into every window from its opening. */
#ifndef _POSIX_C_SOURCE
#define _POSIX_C_SOURCE 200809L
#endif
#include <stdlib.h>
#include <time.h>

#include "platform/clock.h"
#include "platform/video.h"

typedef struct vesk__HeadlessWin {
  int32_t openedMs; /* the clock when the window was made */
  const VInputEvent *events;
  int32_t count, next; /* events, and the first not played yet */
} vesk__HeadlessWin;

VLocal int vesk__headlessCreate(struct VPlatWin *pw) {
  vesk__HeadlessWin *h = malloc(sizeof *h);
  if (!h) return -1;
  /* Read here, so that a script's message comes before the open returns. */
  h->events = vPlatInputScript(&h->count);
  h->next = 0;
  h->openedMs = vPlatClockMs();
  pw->os = h;
  return 0;
}

VLocal void vesk__headlessShow(struct VPlatWin *pw) {
  (void)pw;
}

/* Waits on the condition variable (a monotonic clock's, see
 * video_thread.c) for at most ms milliseconds. */
VLocal void vesk__headlessWaitFor(struct VPlatWin *pw, int32_t ms) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  t.tv_sec += ms / 1000;
  t.tv_nsec += (long)(ms % 1000) * 1000000L;
  if (t.tv_nsec >= 1000000000L) {
    t.tv_sec++;
    t.tv_nsec -= 1000000000L;
  }
  pthread_cond_timedwait(&pw->cond, &pw->lock, &t);
}

/* Plays the script's events that are due; called locked. 1 while a sync
 * waits for the program to read its keys. */
VLocal int vesk__headlessPlay(struct VPlatWin *pw, vesk__HeadlessWin *h) {
  for (; h->next < h->count; h->next++) {
    const VInputEvent *ev = &h->events[h->next];
    int32_t now = vPlatClockMs() - h->openedMs;
    if (ev->ms > now) return 0;
    if (ev->kind == VInputEv_Sync) {
      if (pw->win->input.keyCount) return 1;
      h->openedMs += now - ev->ms; /* the clock stood still until now */
      continue;
    }
    /* The input functions take the lock themselves. */
    pthread_mutex_unlock(&pw->lock);
    vPlatInputPlay(pw, ev);
    pthread_mutex_lock(&pw->lock);
  }
  return 0;
}

VLocal void vesk__headlessRun(struct VPlatWin *pw) {
  vesk__HeadlessWin *h = pw->os;
  pthread_mutex_lock(&pw->lock);
  for (;;) {
    int syncing = vesk__headlessPlay(pw, h);
    if (pw->paintAsked != pw->paintDone) {
      pw->paintDone = pw->paintAsked;
      pthread_cond_broadcast(&pw->cond);
    }
    if (pw->closeAsked) break;
    /* Reading a key signals nothing, so a sync looks again every 2 ms. */
    if (syncing)
      vesk__headlessWaitFor(pw, 2);
    else if (h->next < h->count)
      vesk__headlessWaitFor(pw, h->events[h->next].ms - (vPlatClockMs() - h->openedMs));
    else if (pw->paintAsked == pw->paintDone)
      pthread_cond_wait(&pw->cond, &pw->lock);
  }
  pthread_mutex_unlock(&pw->lock);
}

VLocal void vesk__headlessDestroy(struct VPlatWin *pw) {
  free(pw->os);
  pw->os = NULL;
}

/* The loop above waits on the same condition variable. */
VLocal void vesk__headlessWake(struct VPlatWin *pw) {
  pthread_cond_broadcast(&pw->cond);
}

VApi const VPlatVideo *vPlatVideoHeadless(void) {
  /* Inside a function, so that a program that opens no window compiles
   * none of the backend (the single-file library is static inline). */
  static const VPlatVideo video = {
      "headless",           0,
      vesk__headlessCreate, vesk__headlessShow,
      vesk__headlessRun,    vesk__headlessDestroy,
      vesk__headlessWake,
  };
  return &video;
}
