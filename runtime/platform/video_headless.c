/* The headless backend: no OS window, the same thread, states and
 * hand-offs, so that every program runs on a machine without a display. A
 * paint is answered at once; VESK_FRAMES still records every flush. */
#include "platform/video.h"

VLocal int vesk__headlessCreate(struct VPlatWin *pw) {
  (void)pw;
  return 0;
}

VLocal void vesk__headlessShow(struct VPlatWin *pw) {
  (void)pw;
}

VLocal void vesk__headlessRun(struct VPlatWin *pw) {
  pthread_mutex_lock(&pw->lock);
  for (;;) {
    while (pw->paintAsked == pw->paintDone && !pw->closeAsked)
      pthread_cond_wait(&pw->cond, &pw->lock);
    if (pw->paintAsked != pw->paintDone) {
      pw->paintDone = pw->paintAsked;
      pthread_cond_broadcast(&pw->cond);
    }
    if (pw->closeAsked) break;
  }
  pthread_mutex_unlock(&pw->lock);
}

VLocal void vesk__headlessDestroy(struct VPlatWin *pw) {
  (void)pw;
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
