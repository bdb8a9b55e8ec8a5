/* The canvas backend of the web build: each window is a canvas on the page
 * with the window's title and a close box. A paint converts the
 * framebuffer into the canvas's RGBA bytes on the window thread, is
 * answered, and the page's thread puts them on the canvas meanwhile: two
 * pictures take turns, so the canvas is at most one flush behind and shows
 * every flush. The close box makes the same close request as winClose, and
 * the page's keys and pointer go into the record as other backends' do. */
#if defined(VGraph_Web)
#include <emscripten/emscripten.h>
#include <emscripten/threading.h>
#include <stdatomic.h>
#include <stdlib.h>

#include "platform/video.h"
#include "platform/web.h"

typedef struct CanvasWin {
  uint32_t *rgba[2];       /* the pictures in the canvas's byte order */
  _Atomic int32_t busy[2]; /* 1 while the page has not put it on the canvas */
  int next;                /* the picture the next paint fills */
} CanvasWin;

VLocal void vesk__canvasFree(CanvasWin *c) {
  free(c->rgba[0]);
  free(c->rgba[1]);
  free(c);
}

VLocal int vesk__canvasCreate(struct VPlatWin *pw) {
  VWin *win = pw->win;
  size_t bytes = (size_t)win->width * (size_t)win->height * 4;
  CanvasWin *c = calloc(1, sizeof *c);
  if (c) c->rgba[0] = malloc(bytes), c->rgba[1] = malloc(bytes);
  if (!c || !c->rgba[0] || !c->rgba[1] ||
      !vWebWinOpen(win->slot, win->title, win->width, win->height)) {
    if (c) vesk__canvasFree(c);
    return -1;
  }
  pw->os = c;
  return 0;
}

/* Until the page has put picture k on the canvas. */
VLocal void vesk__canvasAwait(CanvasWin *c, int k) {
  while (atomic_load(&c->busy[k])) emscripten_futex_wait(&c->busy[k], 1, 100);
}

VLocal void vesk__canvasShow(struct VPlatWin *pw) {
  (void)pw; /* the page shows a canvas as it makes it, black */
}

/* 0x00RRGGBB words are the bytes B, G, R, 0 in memory; a canvas wants R, G,
 * B and an opaque alpha. */
VLocal void vesk__canvasPaint(struct VPlatWin *pw) {
  VWin *win = pw->win;
  CanvasWin *c = pw->os;
  int k = c->next;
  vesk__canvasAwait(c, k);
  uint32_t *out = c->rgba[k];
  const uint32_t *in = win->pixels;
  size_t n = (size_t)win->width * (size_t)win->height;
  for (size_t i = 0; i < n; i++) {
    uint32_t p = in[i];
    out[i] = 0xFF000000u | ((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16);
  }
  atomic_store(&c->busy[k], 1);
  vWebWinPaint(win->slot, out, win->width, win->height, &c->busy[k]);
  c->next = !k;
}

/* The page is called with the lock released: its thread takes the same
 * lock for the close box. */
VLocal void vesk__canvasRun(struct VPlatWin *pw) {
  pthread_mutex_lock(&pw->lock);
  for (;;) {
    while (pw->paintAsked == pw->paintDone && !pw->closeAsked)
      pthread_cond_wait(&pw->cond, &pw->lock);
    if (pw->closeAsked) break;
    uint32_t id = pw->paintAsked;
    pthread_mutex_unlock(&pw->lock);
    vesk__canvasPaint(pw);
    pthread_mutex_lock(&pw->lock);
    pw->paintDone = id;
    pthread_cond_broadcast(&pw->cond);
  }
  pthread_mutex_unlock(&pw->lock);
}

VLocal void vesk__canvasDestroy(struct VPlatWin *pw) {
  CanvasWin *c = pw->os;
  vesk__canvasAwait(c, 0);
  vesk__canvasAwait(c, 1);
  vWebWinGone(pw->win->slot);
  vesk__canvasFree(c);
  pw->os = NULL;
}

VLocal void vesk__canvasWake(struct VPlatWin *pw) {
  pthread_cond_broadcast(&pw->cond);
}

VApi const VPlatVideo *vPlatVideoCanvas(void) {
  static const VPlatVideo video = {
      "canvas",           1,
      vesk__canvasCreate, vesk__canvasShow,
      vesk__canvasRun,    vesk__canvasDestroy,
      vesk__canvasWake,
  };
  return &video;
}

/* ---- The page's events on the canvas of window slot ----------------
 * They come on the page's thread and go into the window record as the
 * X11 backend's do; a slot whose canvas has gone is left alone. */

VLocal struct VPlatWin *vesk__canvasOf(int32_t slot) {
  if (slot < 0 || slot >= VWinMax) return NULL;
  struct VPlatWin *pw = atomic_load(&hwndTable[slot]);
  return pw && pw->video == vPlatVideoCanvas() ? pw : NULL;
}

/* The close box. */
EMSCRIPTEN_KEEPALIVE VApi void vWebWinCloseBox(int32_t slot) {
  struct VPlatWin *pw = vesk__canvasOf(slot);
  if (pw) vPlatWinRequestClose(pw);
}

/* A key (a VKey_ code) went down or up. */
EMSCRIPTEN_KEEPALIVE VApi void vWebWinKey(int32_t slot, int32_t code, int32_t down) {
  struct VPlatWin *pw = vesk__canvasOf(slot);
  if (pw) vPlatInputKey(pw, code, down);
}

/* The canvas lost the keyboard focus. */
EMSCRIPTEN_KEEPALIVE VApi void vWebWinFocusOut(int32_t slot) {
  struct VPlatWin *pw = vesk__canvasOf(slot);
  if (pw) vPlatInputFocusOut(pw);
}

/* The pointer is at pixel x, y (-1, -1: it left the canvas). */
EMSCRIPTEN_KEEPALIVE VApi void vWebWinPointer(int32_t slot, int32_t x, int32_t y) {
  struct VPlatWin *pw = vesk__canvasOf(slot);
  if (pw) vPlatInputPointer(pw, x, y);
}

/* A VMouse_ button went down or up at x, y. */
EMSCRIPTEN_KEEPALIVE VApi void vWebWinButton(int32_t slot, int32_t button, int32_t down, int32_t x,
                                             int32_t y) {
  struct VPlatWin *pw = vesk__canvasOf(slot);
  if (pw) vPlatInputButton(pw, button, down, x, y);
}

#endif
