/* The X11 backend: one Display per window thread, a 24-bit TrueColor
 * window whose client area is exactly the framebuffer, painted 1:1 (through
 * MIT-SHM where the server offers it, plain XPutImage otherwise) from a
 * copy taken at each flush, so that an exposure while the program draws
 * repaints the last whole picture and never reads the framebuffer, the close
 * box through WM_DELETE_WINDOW, and keys and the pointer translated through
 * the server's keyboard mapping into the window record. */
#if defined(VGraph_X11)
#ifndef _POSIX_C_SOURCE
#define _POSIX_C_SOURCE 200809L
#endif
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/keysym.h>
#include <poll.h>
#include <stdlib.h>
#include <string.h>
#include <sys/eventfd.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include "platform/video.h"

typedef struct X11Win {
  Display *dpy;
  Window window;
  Colormap colormap;
  GC gc;
  XImage *image; /* the last flushed picture, which exposures repaint */
  XShmSegmentInfo shm;
  uint32_t *shown; /* the image's pixels without MIT-SHM */
  /* The window's size, and where the picture lies in it: scaled by the
   * largest whole factor that fits, centred on black. */
  int32_t winW, winH, scale, left, top;
  XImage *big; /* the picture at scale above 1 */
  Window root;
  Visual *visual;
  Atom wmState, wmFullscreen;
  int useShm;
  Atom wmDelete;
  int wakeFd;
  int gone;             /* the window was destroyed from outside */
  int lost;             /* the connection broke */
  int32_t pressed[256]; /* by X keycode: the key code its press gave, for the release */
} X11Win;

/* Keys that are no character, or whose character is not their code, by
 * the two keysyms that give each (the main key and its twin). */
// clang-format off
static const struct {
  KeySym sym, twin;
  int32_t code;
} vesk__x11Keys[] = {
    {XK_BackSpace, XK_BackSpace,    VKey_Backspace},
    {XK_Tab,       XK_ISO_Left_Tab, VKey_Tab},
    {XK_Return,    XK_KP_Enter,     VKey_Enter},
    {XK_Escape,    XK_Escape,       VKey_Escape},
    {XK_Up,        XK_KP_Up,        VKey_Up},
    {XK_Down,      XK_KP_Down,      VKey_Down},
    {XK_Left,      XK_KP_Left,      VKey_Left},
    {XK_Right,     XK_KP_Right,     VKey_Right},
    {XK_Home,      XK_KP_Home,      VKey_Home},
    {XK_End,       XK_KP_End,       VKey_End},
    {XK_Prior,     XK_KP_Prior,     VKey_PageUp},
    {XK_Next,      XK_KP_Next,      VKey_PageDown},
    {XK_Insert,    XK_KP_Insert,    VKey_Insert},
    {XK_Delete,    XK_KP_Delete,    VKey_Delete},
    {XK_Shift_L,   XK_Shift_R,      VKey_Shift},
    {XK_Control_L, XK_Control_R,    VKey_Ctrl},
    {XK_Alt_L,     XK_Alt_R,        VKey_Alt},
    {XK_Meta_L,    XK_Meta_R,       VKey_Alt},
};
// clang-format on

/* The key code of a press: a named key, else its one Latin-1 character
 * under the current modifiers; 0 for a key that gives neither. */
VLocal int32_t vesk__x11KeyCode(XKeyEvent *ev) {
  char text[8];
  KeySym sym = NoSymbol;
  int n = XLookupString(ev, text, sizeof text, &sym, NULL);
  if (sym >= XK_F1 && sym <= XK_F12) return VKey_F1 + (int32_t)(sym - XK_F1);
  for (size_t i = 0; i < sizeof vesk__x11Keys / sizeof vesk__x11Keys[0]; i++)
    if (vesk__x11Keys[i].sym == sym || vesk__x11Keys[i].twin == sym) return vesk__x11Keys[i].code;
  return n == 1 ? (unsigned char)text[0] : 0;
}

VLocal int32_t vesk__x11Button(unsigned button) {
  return button == Button1 ? VMouse_Left
         : button == Button2 ? VMouse_Middle
         : button == Button3 ? VMouse_Right
                             : 0;
}

/* Xlib's error handlers are process-wide; what they saw is per thread. */
static _Thread_local int vesk__x11ErrorSeen;

VLocal int vesk__x11OnError(Display *dpy, XErrorEvent *ev) {
  (void)dpy;
  (void)ev;
  vesk__x11ErrorSeen = 1;
  return 0;
}

/* Returning from both handlers leaves the broken Display unusable instead
 * of ending the process; the window thread then ends. */
VLocal int vesk__x11OnIoError(Display *dpy) {
  (void)dpy;
  return 0;
}

VLocal void vesk__x11OnIoExit(Display *dpy, void *data) {
  (void)dpy;
  ((X11Win *)data)->lost = 1;
}

static pthread_once_t vesk__x11Once = PTHREAD_ONCE_INIT;

VLocal void vesk__x11Init(void) {
  XInitThreads();
  XSetErrorHandler(vesk__x11OnError);
  XSetIOErrorHandler(vesk__x11OnIoError);
}

/* An image in a shared segment, or 0 when the server cannot take one. */
VLocal int vesk__x11AttachShm(X11Win *x, Visual *visual, int w, int h) {
  if (!XShmQueryExtension(x->dpy) || ImageByteOrder(x->dpy) != LSBFirst) return 0;
  XImage *img =
      XShmCreateImage(x->dpy, visual, 24, ZPixmap, NULL, &x->shm, (unsigned)w, (unsigned)h);
  if (!img) return 0;
  if (img->bits_per_pixel != 32) {
    XDestroyImage(img);
    return 0;
  }
  x->shm.shmid = shmget(IPC_PRIVATE, (size_t)img->bytes_per_line * (size_t)h, IPC_CREAT | 0600);
  if (x->shm.shmid < 0) {
    XDestroyImage(img);
    return 0;
  }
  x->shm.shmaddr = img->data = shmat(x->shm.shmid, NULL, 0);
  x->shm.readOnly = False;
  int attached = 0;
  if (x->shm.shmaddr != (char *)-1) {
    vesk__x11ErrorSeen = 0;
    attached = XShmAttach(x->dpy, &x->shm);
    XSync(x->dpy, False);
    attached = attached && !vesk__x11ErrorSeen;
  }
  /* Removed now, so the segment goes away with its last user. */
  shmctl(x->shm.shmid, IPC_RMID, NULL);
  if (!attached) {
    if (x->shm.shmaddr != (char *)-1) shmdt(x->shm.shmaddr);
    img->data = NULL;
    XDestroyImage(img);
    return 0;
  }
  x->image = img;
  return 1;
}

/* Gives up a half-made window: closing the Display frees what the server
 * made for it. */
VLocal int vesk__x11Fail(X11Win *x) {
  if (x->dpy) XCloseDisplay(x->dpy);
  if (x->wakeFd >= 0) close(x->wakeFd);
  free(x->shown);
  free(x);
  return -1;
}

/* The window stays closed; the line says why. */
VLocal int vesk__x11Refuse(X11Win *x, const VWin *win, const char *why) {
  vWarn("cannot show a window of %d x %d on display %s: %s; it stays closed", (int)win->width,
        (int)win->height, XDisplayName(NULL), why);
  return x ? vesk__x11Fail(x) : -1;
}

VLocal int vesk__x11Create(struct VPlatWin *pw) {
  VWin *win = pw->win;
  pthread_once(&vesk__x11Once, vesk__x11Init);
  if (win->width > 32767 || win->height > 32767)
    return vesk__x11Refuse(NULL, win, "X takes at most 32767 pixels a side");
  X11Win *x = calloc(1, sizeof *x);
  if (!x) return -1;
  x->wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  x->dpy = x->wakeFd >= 0 ? XOpenDisplay(NULL) : NULL;
  if (!x->dpy) {
    /* Once for the process: every later window fails the same way. */
    static atomic_int warned;
    if (x->wakeFd >= 0 && !atomic_exchange(&warned, 1)) {
      const char *name = XDisplayName(NULL);
      if (*name)
        vWarn("cannot open display %s; windows stay closed", name);
      else
        vWarn("cannot open a display: DISPLAY is not set; windows stay closed");
    }
    return vesk__x11Fail(x);
  }
  XVisualInfo vi;
  if (!XMatchVisualInfo(x->dpy, DefaultScreen(x->dpy), 24, TrueColor, &vi) ||
      vi.red_mask != 0xFF0000 || vi.green_mask != 0x00FF00 || vi.blue_mask != 0x0000FF)
    return vesk__x11Refuse(x, win, "it has no 24-bit TrueColor visual of 0xRRGGBB pixels");
  XSetIOErrorExitHandler(x->dpy, vesk__x11OnIoExit, x);
  Window root = RootWindow(x->dpy, vi.screen);
  vesk__x11ErrorSeen = 0;
  x->colormap = XCreateColormap(x->dpy, root, vi.visual, AllocNone);
  XSetWindowAttributes attrs;
  memset(&attrs, 0, sizeof attrs);
  attrs.colormap = x->colormap;
  attrs.background_pixel = 0;
  attrs.border_pixel = 0;
  attrs.event_mask = ExposureMask | StructureNotifyMask | KeyPressMask | KeyReleaseMask |
                     ButtonPressMask | ButtonReleaseMask | PointerMotionMask | EnterWindowMask |
                     LeaveWindowMask | FocusChangeMask;
  /* Scaled by VESK_SCALE as far as X can take it. */
  int32_t scale = vPlatVideoScale();
  while (scale > 1 && (win->width * scale > 32767 || win->height * scale > 32767 ||
                       (int64_t)win->width * win->height * scale * scale > VWinPixelsMax))
    scale--;
  x->winW = win->width * scale;
  x->winH = win->height * scale;
  x->root = root;
  x->visual = vi.visual;
  x->wmState = XInternAtom(x->dpy, "_NET_WM_STATE", False);
  x->wmFullscreen = XInternAtom(x->dpy, "_NET_WM_STATE_FULLSCREEN", False);
  x->window = XCreateWindow(x->dpy, root, 0, 0, (unsigned)x->winW, (unsigned)x->winH, 0, 24,
                            InputOutput, vi.visual,
                            CWColormap | CWBackPixel | CWBorderPixel | CWEventMask, &attrs);
  XStoreName(x->dpy, x->window, win->title);
  XSizeHints *hints = XAllocSizeHints();
  if (hints) {
    /* Any larger size shows the picture at a larger whole scale. */
    hints->flags = PMinSize;
    hints->min_width = win->width;
    hints->min_height = win->height;
    XSetWMNormalHints(x->dpy, x->window, hints);
    XFree(hints);
  }
  x->wmDelete = XInternAtom(x->dpy, "WM_DELETE_WINDOW", False);
  XSetWMProtocols(x->dpy, x->window, &x->wmDelete, 1);
  x->gc = XCreateGC(x->dpy, x->window, 0, NULL);
  /* A held key then repeats as presses only, with no release between. */
  XkbSetDetectableAutoRepeat(x->dpy, True, NULL);
  /* A window the server refused would never be mapped. */
  XSync(x->dpy, False);
  if (vesk__x11ErrorSeen) return vesk__x11Refuse(x, win, "the server refused it");
  x->useShm = vesk__x11AttachShm(x, vi.visual, win->width, win->height);
  if (!x->useShm) {
    x->shown = malloc((size_t)win->width * (size_t)win->height * 4);
    if (!x->shown) return vesk__x11Refuse(x, win, "no memory for a copy of the framebuffer");
    x->image = XCreateImage(x->dpy, vi.visual, 24, ZPixmap, 0, (char *)x->shown,
                            (unsigned)win->width, (unsigned)win->height, 32, win->width * 4);
    if (x->image) x->image->byte_order = LSBFirst;
  }
  if (!x->image || x->image->bits_per_pixel != 32) {
    if (x->image) {
      x->image->data = NULL;
      XDestroyImage(x->image);
    }
    return vesk__x11Refuse(x, win, "no 32-bit image of the framebuffer");
  }
  pw->os = x;
  return 0;
}

/* The scale and place of the picture in a window of winW x winH, and the
 * image at that scale (none at 1, or when it cannot be made). */
VLocal void vesk__x11Layout(X11Win *x, const VWin *win) {
  int32_t s = x->winW / win->width < x->winH / win->height ? x->winW / win->width
                                                           : x->winH / win->height;
  while (s > 1 && (int64_t)win->width * win->height * s * s > VWinPixelsMax) s--;
  if (s < 1) s = 1;
  if (x->big && x->big->width != win->width * s) {
    XDestroyImage(x->big); /* and its pixels */
    x->big = NULL;
  }
  if (s > 1 && !x->big) {
    char *pixels = malloc((size_t)win->width * s * (size_t)win->height * s * 4);
    x->big = pixels ? XCreateImage(x->dpy, x->visual, 24,
                                   ZPixmap, 0, pixels, (unsigned)(win->width * s),
                                   (unsigned)(win->height * s), 32, win->width * s * 4)
                    : NULL;
    if (x->big) x->big->byte_order = LSBFirst;
    if (!x->big) free(pixels);
    if (!x->big) s = 1;
  }
  x->scale = s;
  x->left = (x->winW - win->width * s) / 2;
  x->top = (x->winH - win->height * s) / 2;
}

/* Shows the last picture taken again, with black around it. */
VLocal void vesk__x11Put(struct VPlatWin *pw) {
  X11Win *x = pw->os;
  VWin *win = pw->win;
  if (x->gone || x->lost) return;
  int32_t s = x->scale, w = win->width * s, h = win->height * s, l = x->left, t = x->top;
  if (s > 1) {
    for (int32_t y = 0; y < win->height; y++) {
      const uint32_t *src = (const uint32_t *)(x->image->data + (size_t)y * x->image->bytes_per_line);
      uint32_t *row = (uint32_t *)(x->big->data + (size_t)y * s * x->big->bytes_per_line);
      for (int32_t i = 0; i < win->width; i++)
        for (int32_t k = 0; k < s; k++) row[i * s + k] = src[i];
      for (int32_t k = 1; k < s; k++)
        memcpy(x->big->data + ((size_t)y * s + k) * x->big->bytes_per_line, row, (size_t)w * 4);
    }
    XPutImage(x->dpy, x->window, x->gc, x->big, 0, 0, l, t, (unsigned)w, (unsigned)h);
  } else if (x->useShm) {
    XShmPutImage(x->dpy, x->window, x->gc, x->image, 0, 0, l, t, (unsigned)w, (unsigned)h, False);
  } else {
    XPutImage(x->dpy, x->window, x->gc, x->image, 0, 0, l, t, (unsigned)w, (unsigned)h);
  }
  /* the black around it: above, below, left and right */
  if (t > 0) XClearArea(x->dpy, x->window, 0, 0, (unsigned)x->winW, (unsigned)t, False);
  if (x->winH - t - h > 0)
    XClearArea(x->dpy, x->window, 0, t + h, (unsigned)x->winW, (unsigned)(x->winH - t - h), False);
  if (l > 0) XClearArea(x->dpy, x->window, 0, t, (unsigned)l, (unsigned)h, False);
  if (x->winW - l - w > 0)
    XClearArea(x->dpy, x->window, l + w, t, (unsigned)(x->winW - l - w), (unsigned)h, False);
  XSync(x->dpy, False);
}

/* A window position in framebuffer pixels (rounded down). */
VLocal int32_t vesk__x11Unscale(int32_t v, int32_t at, int32_t s) {
  int32_t d = v - at;
  return d >= 0 ? d / s : -1;
}

/* F11: the window manager is asked to toggle the fullscreen state. */
VLocal void vesk__x11ToggleFullscreen(X11Win *x) {
  XEvent e;
  memset(&e, 0, sizeof e);
  e.xclient.type = ClientMessage;
  e.xclient.window = x->window;
  e.xclient.message_type = x->wmState;
  e.xclient.format = 32;
  e.xclient.data.l[0] = 2; /* toggle */
  e.xclient.data.l[1] = (long)x->wmFullscreen;
  e.xclient.data.l[3] = 1; /* from an application */
  XSendEvent(x->dpy, x->root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
}

/* Takes the framebuffer into the image and shows it: only while the
 * program's thread waits for the paint (or for the window to show). */
VLocal void vesk__x11Paint(struct VPlatWin *pw) {
  X11Win *x = pw->os;
  VWin *win = pw->win;
  size_t rowBytes = (size_t)win->width * 4;
  for (int32_t y = 0; y < win->height; y++)
    memcpy(x->image->data + (size_t)y * (size_t)x->image->bytes_per_line,
           win->pixels + (size_t)y * (size_t)win->width, rowBytes);
  vesk__x11Put(pw);
}

/* Handles one event; returns 1 when the window is to close. */
VLocal int vesk__x11Event(struct VPlatWin *pw, XEvent *ev) {
  X11Win *x = pw->os;
  switch (ev->type) {
    case Expose:
      if (ev->xexpose.count == 0) vesk__x11Put(pw);
      return 0;
    case ClientMessage:
      return (Atom)ev->xclient.data.l[0] == x->wmDelete;
    case ConfigureNotify:
      if (ev->xconfigure.window == x->window &&
          (ev->xconfigure.width != x->winW || ev->xconfigure.height != x->winH)) {
        x->winW = ev->xconfigure.width;
        x->winH = ev->xconfigure.height;
        vesk__x11Layout(x, pw->win);
        vesk__x11Put(pw);
      }
      return 0;
    case DestroyNotify:
      if (ev->xdestroywindow.window != x->window) return 0;
      x->gone = 1;
      return 1;
    case KeyPress: {
      int32_t code = vesk__x11KeyCode(&ev->xkey);
      if (code == VKey_F11) vesk__x11ToggleFullscreen(x);
      if (code == VKey_F12)
        vPlatScreenshot((const uint32_t *)x->image->data, pw->win->width, pw->win->height,
                        (size_t)x->image->bytes_per_line / 4);
      if (code) {
        x->pressed[ev->xkey.keycode & 255] = code;
        vPlatInputKey(pw, code, 1);
      }
      return 0;
    }
    case KeyRelease: {
      int32_t *code = &x->pressed[ev->xkey.keycode & 255];
      if (*code) vPlatInputKey(pw, *code, 0);
      *code = 0;
      return 0;
    }
    case FocusOut:
      memset(x->pressed, 0, sizeof x->pressed);
      vPlatInputFocusOut(pw);
      return 0;
    case MotionNotify:
      vPlatInputPointer(pw, vesk__x11Unscale(ev->xmotion.x, x->left, x->scale),
                        vesk__x11Unscale(ev->xmotion.y, x->top, x->scale));
      return 0;
    case EnterNotify:
      vPlatInputPointer(pw, vesk__x11Unscale(ev->xcrossing.x, x->left, x->scale),
                        vesk__x11Unscale(ev->xcrossing.y, x->top, x->scale));
      return 0;
    case LeaveNotify:
      vPlatInputPointer(pw, -1, -1);
      return 0;
    case ButtonPress:
    case ButtonRelease:
      vPlatInputButton(pw, vesk__x11Button(ev->xbutton.button), ev->type == ButtonPress,
                       vesk__x11Unscale(ev->xbutton.x, x->left, x->scale),
                       vesk__x11Unscale(ev->xbutton.y, x->top, x->scale));
      return 0;
    default:
      return 0;
  }
}

VLocal void vesk__x11Show(struct VPlatWin *pw) {
  X11Win *x = pw->os;
  vesk__x11Layout(x, pw->win);
  XMapWindow(x->dpy, x->window);
  XEvent ev;
  for (;;) {
    XNextEvent(x->dpy, &ev);
    if (x->lost || ev.type == MapNotify) break;
    if (ev.type == DestroyNotify && ev.xdestroywindow.window == x->window) {
      x->gone = 1;
      break;
    }
  }
  vesk__x11Paint(pw);
}

VLocal void vesk__x11Run(struct VPlatWin *pw) {
  X11Win *x = pw->os;
  for (;;) {
    int closing = x->gone;
    while (!closing && !x->lost && XPending(x->dpy)) {
      XEvent ev;
      XNextEvent(x->dpy, &ev);
      closing = vesk__x11Event(pw, &ev);
    }
    if (x->lost || closing) return;
    uint64_t count;
    if (read(x->wakeFd, &count, sizeof count) < 0) count = 0;
    uint32_t id;
    int asked = vPlatWinTake(pw, &id);
    if (asked & VPlatAsk_Paint) {
      vesk__x11Paint(pw);
      vPlatWinPainted(pw, id);
    }
    if (asked & VPlatAsk_Close) return;
    XFlush(x->dpy);
    /* A paint's XSync reads the events that came meanwhile (a DestroyNotify
     * from outside) into Xlib's queue, where poll cannot see them. */
    if (XEventsQueued(x->dpy, QueuedAlready)) continue;
    struct pollfd fds[2] = {{ConnectionNumber(x->dpy), POLLIN, 0}, {x->wakeFd, POLLIN, 0}};
    poll(fds, 2, -1);
  }
}

VLocal void vesk__x11Destroy(struct VPlatWin *pw) {
  X11Win *x = pw->os;
  close(x->wakeFd);
  if (x->lost) return; /* the Display cannot be used any more */
  if (x->useShm) {
    XShmDetach(x->dpy, &x->shm);
    XSync(x->dpy, False);
    shmdt(x->shm.shmaddr);
  }
  x->image->data = NULL; /* the copy, or the detached segment */
  XDestroyImage(x->image);
  free(x->shown);
  if (x->big) XDestroyImage(x->big);
  XFreeGC(x->dpy, x->gc);
  if (!x->gone) XDestroyWindow(x->dpy, x->window);
  XFreeColormap(x->dpy, x->colormap);
  XCloseDisplay(x->dpy);
  pw->os = NULL;
  free(x);
}

VLocal void vesk__x11Wake(struct VPlatWin *pw) {
  X11Win *x = pw->os;
  uint64_t one = 1;
  if (write(x->wakeFd, &one, sizeof one) < 0) {
    /* the counter is full: the thread is awake already */
  }
}

VApi const VPlatVideo *vPlatVideoX11(void) {
  static const VPlatVideo video = {
      "x11", 1, vesk__x11Create, vesk__x11Show, vesk__x11Run, vesk__x11Destroy, vesk__x11Wake};
  return &video;
}
#endif
