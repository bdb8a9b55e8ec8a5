/* The window thread and its hand-offs with the interpreter thread, shared
 * by every backend: requests are counted under a mutex, the window thread
 * answers them and signals the condition variable. */
#ifndef _POSIX_C_SOURCE
#define _POSIX_C_SOURCE 200809L
#endif
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "platform/video.h"
#if defined(VGraph_Web)
#include "platform/web.h"
#endif

/* The interpreter thread's waits for its window thread: slices of 50 ms on
 * the condition variable. A wait gives up only after a slice in which no
 * answer came while the run was being interrupted, so a healthy hand-off
 * always completes and a stuck one cannot hold a Ctrl+C. Returns 1 to give
 * up. Called with pw->lock held. */
VLocal int vesk__videoAwait(struct VPlatWin *pw) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  ts.tv_nsec += 50 * 1000000L;
  if (ts.tv_nsec >= 1000000000L) {
    ts.tv_sec++;
    ts.tv_nsec -= 1000000000L;
  }
  return pthread_cond_timedwait(&pw->cond, &pw->lock, &ts) == ETIMEDOUT && vInterrupted();
}

/* 1 when the host has somewhere to show windows. */
VLocal int vesk__videoCanShow(void) {
#if defined(VGraph_X11)
  const char *display = getenv("DISPLAY");
  return display && *display;
#elif defined(VGraph_Web)
  return vWebHasPage(); /* canvases on a page; under node there is none */
#else
  return 0;
#endif
}

VLocal const VPlatVideo *vesk__videoChosen(void) {
  const VPlatVideo *(*const backends[])(void) = {
#if defined(VESK_VIDEO_SHOWN)
    VESK_VIDEO_SHOWN,
#endif
    vPlatVideoHeadless,
  };
  enum { Backends = sizeof backends / sizeof backends[0] };
  const char *v = getenv("VESK_VIDEO");
  if (v && *v) {
    for (int i = 0; i < Backends; i++)
      if (strcmp(v, backends[i]()->name) == 0) return backends[i]();
    static atomic_int warned;
    if (!atomic_exchange(&warned, 1)) {
      char names[64] = "";
      for (int i = 0; i < Backends; i++)
        snprintf(names + strlen(names), sizeof names - strlen(names), "%s%s", i ? ", " : "",
                 backends[i]()->name);
      vWarn("unknown VESK_VIDEO value \"%s\" (%s); windows stay headless", v, names);
    }
    return vPlatVideoHeadless();
  }
  if (Backends > 1 && vesk__videoCanShow()) return backends[0]();
#if defined(VGraph_X11)
  /* Nobody chose headless windows: a program that draws and waits would
   * look hung, so say where its pictures can be seen. */
  static atomic_int told;
  const char *frames = getenv("VESK_FRAMES");
  if (!(frames && *frames) && !atomic_exchange(&told, 1))
    vWarn(
        "windows are headless here (DISPLAY is not set), so nothing is shown: run with a "
        "display, or set VESK_FRAMES=DIR to keep every frame as a PNG file "
        "(VESK_VIDEO=headless chooses this without a word)");
#endif
  return vPlatVideoHeadless();
}

VApi int32_t vPlatVideoScale(void) {
  const char *v = getenv("VESK_SCALE");
  if (!v || !*v) return 1;
  char *end;
  long n = strtol(v, &end, 10);
  if (*end || n < 1 || n > 16) {
    static atomic_int warned;
    if (!atomic_exchange(&warned, 1))
      vWarn("VESK_SCALE value \"%s\" is no whole number from 1 to 16; windows are not scaled", v);
    return 1;
  }
  return (int32_t)n;
}

VLocal void vesk__videoSetReady(struct VPlatWin *pw) {
  pthread_mutex_lock(&pw->lock);
  pw->ready = 1;
  pw->looping = 1;
  pthread_cond_broadcast(&pw->cond);
  pthread_mutex_unlock(&pw->lock);
}

VLocal void vesk__videoStopLoop(struct VPlatWin *pw) {
  pthread_mutex_lock(&pw->lock);
  pw->looping = 0;
  pthread_mutex_unlock(&pw->lock);
}

VLocal void *vesk__videoThread(void *arg) {
  struct VPlatWin *pw = arg;
  VWin *win = pw->win;
  if (pw->video->create(pw) == 0) {
    /* The handle is entered before the window is shown, so that the first
     * paint already finds the record. */
    atomic_store(&win->hwnd, pw);
    atomic_store(&hwndTable[win->slot], pw);
    pw->video->show(pw);
    vesk__videoSetReady(pw);
    pw->video->run(pw);
    vesk__videoStopLoop(pw);
    pw->video->destroy(pw);
    atomic_store(&hwndTable[win->slot], NULL);
  }
  atomic_store(&win->state, VWinState_Closed);
  pthread_mutex_lock(&pw->lock);
  pw->ready = 1;
  pw->ended = 1;
  pthread_cond_broadcast(&pw->cond);
  pthread_mutex_unlock(&pw->lock);
  return NULL;
}

VLocal void vesk__videoRelease(struct VPlatWin *pw) {
  pthread_cond_destroy(&pw->cond);
  pthread_mutex_destroy(&pw->lock);
  free(pw);
}

VApi int vPlatWinStart(VWin *win) {
  struct VPlatWin *pw = calloc(1, sizeof *pw);
  if (!pw) {
    atomic_store(&win->state, VWinState_Closed);
    return -1;
  }
  pw->video = vesk__videoChosen();
  pw->win = win;
  pthread_mutex_init(&pw->lock, NULL);
  /* Backends that also wait for a time (headless input scripts) use the
   * monotonic clock, as vPlatClockMs does. */
  pthread_condattr_t condAttr;
  pthread_condattr_init(&condAttr);
  pthread_condattr_setclock(&condAttr, CLOCK_MONOTONIC);
  pthread_cond_init(&pw->cond, &condAttr);
  pthread_condattr_destroy(&condAttr);
  pthread_t thread;
  if (pthread_create(&thread, NULL, vesk__videoThread, pw) != 0) {
    atomic_store(&win->state, VWinState_Closed);
    vesk__videoRelease(pw);
    return -1;
  }
  pthread_mutex_lock(&pw->lock);
  while (!pw->ready && !vesk__videoAwait(pw)) {
  }
  pthread_mutex_unlock(&pw->lock);
  if (atomic_load(&win->hwnd)) {
    pthread_detach(thread);
  } else {
    /* No window was made, so nothing refers to pw: once the thread is
     * gone, it goes too. */
    pthread_join(thread, NULL);
    vesk__videoRelease(pw);
  }
  return 0;
}

VApi int vPlatWinPaint(struct VPlatWin *pw) {
  pthread_mutex_lock(&pw->lock);
  uint32_t id = ++pw->paintAsked;
  if (pw->looping) pw->video->wake(pw);
  while (!pw->ended && (int32_t)(pw->paintDone - id) < 0 && !vesk__videoAwait(pw)) {
  }
  int painted = (int32_t)(pw->paintDone - id) >= 0;
  pthread_mutex_unlock(&pw->lock);
  return painted;
}

VApi void vPlatWinRequestClose(struct VPlatWin *pw) {
  pthread_mutex_lock(&pw->lock);
  pw->closeAsked = 1;
  if (pw->looping) pw->video->wake(pw);
  pthread_mutex_unlock(&pw->lock);
}

VApi void vPlatWinAwaitEnd(struct VPlatWin *pw) {
  pthread_mutex_lock(&pw->lock);
  while (!pw->ended && !vesk__videoAwait(pw)) {
  }
  pthread_mutex_unlock(&pw->lock);
}

VApi int vPlatWinTake(struct VPlatWin *pw, uint32_t *paintId) {
  pthread_mutex_lock(&pw->lock);
  int asked = (pw->paintAsked != pw->paintDone ? VPlatAsk_Paint : 0) |
              (pw->closeAsked ? VPlatAsk_Close : 0);
  *paintId = pw->paintAsked;
  pthread_mutex_unlock(&pw->lock);
  return asked;
}

VApi void vPlatWinPainted(struct VPlatWin *pw, uint32_t id) {
  pthread_mutex_lock(&pw->lock);
  pw->paintDone = id;
  pthread_cond_broadcast(&pw->cond);
  pthread_mutex_unlock(&pw->lock);
}
