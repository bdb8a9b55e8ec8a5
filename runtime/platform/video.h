/* Window services of the platform layer.
 *
 * Every window has a thread of its own that owns its OS window (or, in the
 * headless backend, stands in for one), paints the framebuffer on request
 * and ends when the window is closed. The interpreter thread talks to it
 * only through the operations below; the hand-offs are done with a mutex
 * and a condition variable, so they need no fixed pauses.
 */
#ifndef VESK_PLATFORM_VIDEO_H
#define VESK_PLATFORM_VIDEO_H

#include <pthread.h>
#include <stdint.h>

#include "vesk.h"

typedef struct VPlatVideo VPlatVideo;

/* What the interpreter thread and a window thread share. Lives for the
 * whole process (like the window record), so a late request never reads a
 * freed block. */
struct VPlatWin {
  const VPlatVideo *video;
  VWin *win;
  pthread_mutex_t lock;
  pthread_cond_t cond; /* signalled on every change below */
  uint32_t paintAsked; /* paint requests made */
  uint32_t paintDone;  /* requests answered (all up to this number) */
  int closeAsked;
  int ready;   /* the thread has made (or failed to make) its window */
  int looping; /* the thread is in run() and can be woken */
  int ended;   /* the thread has marked the record closed */
  void *os;    /* the backend's own state */
};

/* A backend: the operations that run on the window thread. */
struct VPlatVideo {
  const char *name;
  /* 1 when a user can close its windows; the process entry waits only
   * for those at the end, since nobody can close a headless window. */
  int userCloses;
  /* Makes the OS window of pw->win (exact client area, title, not shown
   * yet) and stores the backend state in pw->os. 0 on success, -1 when no
   * window could be made (the thread then marks the record closed). */
  int (*create)(struct VPlatWin *pw);
  /* Shows the window and paints it once; returns after it is visible. */
  void (*show)(struct VPlatWin *pw);
  /* The message loop: answers paint requests (vPlatWinTake and
   * vPlatWinPainted), repaints on exposure, and returns when a close was
   * requested, the user closed the window or the connection was lost. */
  void (*run)(struct VPlatWin *pw);
  /* Releases the OS window and the backend state. */
  void (*destroy)(struct VPlatWin *pw);
  /* Wakes the loop of run() after a request; called with pw->lock held,
   * from the interpreter thread. */
  void (*wake)(struct VPlatWin *pw);
};

VApi const VPlatVideo *vPlatVideoHeadless(void);
#if defined(VGraph_X11)
VApi const VPlatVideo *vPlatVideoX11(void);
#endif
#if defined(VGraph_Web)
VApi const VPlatVideo *vPlatVideoCanvas(void);
#endif

/* ---- Used by the window records (interpreter thread) ------------------ */

/* Starts the window thread of win with the backend that VESK_VIDEO names
 * (x11 when DISPLAY is set, else headless) and returns when the thread has
 * stored its handle in win->hwnd and hwndTable[win->slot] and shown the
 * window, or has marked the record closed. Returns -1, with the record
 * marked closed, when no thread could be started. */
VApi int vPlatWinStart(VWin *win);

/* Asks the window thread to paint the framebuffer and returns after it
 * did. 1 when the paint was done, 0 when the thread ended first. */
VApi int vPlatWinPaint(struct VPlatWin *pw);

/* Asks the window thread to close its window; returns at once. */
VApi void vPlatWinRequestClose(struct VPlatWin *pw);

/* Returns when the window thread has ended and marked the record closed. */
VApi void vPlatWinAwaitEnd(struct VPlatWin *pw);

/* ---- Used by a backend's run() (window thread) ------------------------ */

enum { VPlatAsk_Paint = 1, VPlatAsk_Close = 2 };

/* What is asked of the window thread now: VPlatAsk_Paint when a paint
 * request is unanswered (*paintId is then the newest one), VPlatAsk_Close
 * when a close was requested. */
VApi int vPlatWinTake(struct VPlatWin *pw, uint32_t *paintId);

/* Answers the paint requests up to id. */
VApi void vPlatWinPainted(struct VPlatWin *pw, uint32_t id);

/* ---- Frame files ------------------------------------------------------ */

/* When VESK_FRAMES names a directory, writes the framebuffer of win as
 * DIR/win<slot>-<n>.png (n with six digits); otherwise does nothing.
 * Failures are silent: frame files are a by-product of flushing. */
VApi void vPlatFramesWrite(const VWin *win, uint32_t n);

#endif
