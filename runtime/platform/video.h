/* Window services of the platform layer.
 *
 * Every window has a thread of its own that owns its OS window (or, in the
 * headless backend, stands in for one), paints the framebuffer on request
 * and ends when the window is closed. The interpreter thread talks to it
 * only through the operations below; the hand-offs are done with a mutex
 * and a condition variable, so they need no fixed pauses. While a run is
 * interrupted (vInterrupted), an interpreter-thread wait that gets no answer
 * for 50 ms gives up.
 */
#ifndef VESK_PLATFORM_VIDEO_H
#define VESK_PLATFORM_VIDEO_H

#include <pthread.h>
#include <stdint.h>

#include "vesk.h"

typedef struct VPlatVideo VPlatVideo;

/* What the interpreter thread and a window thread share. Once its window
 * was made it lives for the whole process (like the window record), so a
 * late request never reads a freed block; the state of a window that could
 * not be made goes with its thread. */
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

/* The backends of this build, by the name VESK_VIDEO gives them: the one
 * that shows windows (when the host has somewhere to show them: a display,
 * a page), then headless, the fallback. video_thread.c chooses among them
 * and lists their names in its message about an unknown value. */
VApi const VPlatVideo *vPlatVideoHeadless(void);
#if defined(VGraph_X11)
VApi const VPlatVideo *vPlatVideoX11(void);
#define VESK_VIDEO_SHOWN vPlatVideoX11
#elif defined(VGraph_Web)
VApi const VPlatVideo *vPlatVideoCanvas(void);
#define VESK_VIDEO_SHOWN vPlatVideoCanvas
#endif

/* VESK_SCALE=N: each framebuffer pixel first shows as N x N screen pixels
 * (1 to 16); 1 without the variable, and after one line on standard error
 * for a value that is none of those. */
VApi int32_t vPlatVideoScale(void);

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

/* ---- Input: what a backend's run() pushes into the window record -------
 * Each takes pw->lock itself, so a backend calls them without holding it. */

/* A key went down (down 1) or up (down 0). A press is queued for vInkey
 * (unless it is Shift, Ctrl or Alt, or the queue is full) and marks the
 * key held, also when it repeats; the release clears the mark. */
VApi void vPlatInputKey(struct VPlatWin *pw, int32_t code, int down);

/* The window lost the keyboard focus: no key is held any more. */
VApi void vPlatInputFocusOut(struct VPlatWin *pw);

/* The pointer is at pixel x, y of the window; a position outside the
 * framebuffer (also -1, -1 when it left) reads as outside. */
VApi void vPlatInputPointer(struct VPlatWin *pw, int32_t x, int32_t y);

/* A button (VMouse_Left, _Middle or _Right) went down at x, y, which
 * queues a click, or up. */
VApi void vPlatInputButton(struct VPlatWin *pw, int32_t button, int down, int32_t x, int32_t y);

/* ---- Input scripts: VESK_INPUT=FILE plays a session into a window ------
 * One event a line: the time in milliseconds since the window opened (not
 * decreasing), then
 *   key K | down K | up K        a key typed (pressed and released), held, let go
 *   move X Y | leave             the pointer at pixel X, Y; out of the window
 *   press B | release B          button B (left, middle, right) at the pointer
 *   click B X Y                  move, press and release
 *   focusout                     the window lost the focus
 *   sync                         waits until the program has read every key
 *                                queued; the script's clock stands still
 *                                meanwhile, so later times count from then
 * K is one printable character other than a blank, or a key's name as in
 * VKey_ without the prefix (Left, Enter, F1; any case). Blank lines and
 * lines starting with # are skipped. */

enum {
  VInputEv_Key,
  VInputEv_Down,
  VInputEv_Up,
  VInputEv_Move,
  VInputEv_Leave,
  VInputEv_Press,
  VInputEv_Release,
  VInputEv_Click,
  VInputEv_FocusOut,
  VInputEv_Sync
};

typedef struct VInputEvent {
  int32_t ms;
  int32_t kind; /* VInputEv_ */
  int32_t code; /* the key, or the VMouse_ button */
  int32_t x, y;
} VInputEvent;

/* The events of VESK_INPUT, read once per process: null and 0 without the
 * variable, and after one message on standard error when the file cannot
 * be read or a line is no event. */
VApi const VInputEvent *vPlatInputScript(int32_t *count);

/* Pushes one event of a script into the window's record (a sync is the
 * player's to wait for). */
VApi void vPlatInputPlay(struct VPlatWin *pw, const VInputEvent *ev);

/* ---- Frame files ------------------------------------------------------ */

/* When VESK_FRAMES names a directory, writes the framebuffer of win as
 * DIR/win<slot>-<n>.png (n with six digits); otherwise does nothing. The
 * first file that cannot be written is named in one line on standard error
 * (and removed when half written), and no frame is written after it; the
 * flush goes on either way. */
VApi void vPlatFramesWrite(const VWin *win, uint32_t n);

/* ---- Recordings: VESK_RECORD=FILE.gif --------------------------------- */

/* A flush of win: a frame of the recording, which starts over when another
 * window flushes. The first failure is said once on standard error, and
 * nothing more is recorded. Program thread only. */
VApi void vPlatRecordFrame(const VWin *win);
/* The program waited ms milliseconds (frame times of headless windows). */
VApi void vPlatRecordSlept(int32_t ms);

/* F12 in a window: the picture (w x h pixels, rows `stride` pixels apart)
 * is saved as vesk-YYYYMMDD-HHMMSS.png in the current folder, and its name
 * said on standard error. */
VApi void vPlatScreenshot(const uint32_t *pixels, int32_t w, int32_t h, size_t stride);

#endif
