/* The plain-Xlib peer of flush.c: the same window and frames, painted from
 * the program's own thread with XPutImage and XSync. Prints frames per
 * second. Usage: flush_xlib [FRAMES] */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static double seconds(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (double)ts.tv_sec + ts.tv_nsec * 1e-9;
}

int main(int argc, char **argv) {
  int frames = argc > 1 ? atoi(argv[1]) : 2000;
  enum { W = 640, H = 480 };
  Display *dpy = XOpenDisplay(NULL);
  if (!dpy) return 1;
  XVisualInfo vi;
  if (!XMatchVisualInfo(dpy, DefaultScreen(dpy), 24, TrueColor, &vi)) return 1;
  Window root = RootWindow(dpy, vi.screen);
  /* The zeroed struct supplies the back and border pixels named in the mask below. Giving the
     window its own colormap and border pixel keeps XCreateWindow from failing with BadMatch when
     the visual differs from the root's. */
  XSetWindowAttributes a = {0};
  a.colormap = XCreateColormap(dpy, root, vi.visual, AllocNone);
  a.event_mask = ExposureMask | StructureNotifyMask;
  Window win = XCreateWindow(dpy, root, 0, 0, W, H, 0, 24, InputOutput, vi.visual,
                             CWColormap | CWBackPixel | CWBorderPixel | CWEventMask, &a);
  XStoreName(dpy, win, "flush_xlib");
  GC gc = XCreateGC(dpy, win, 0, NULL);
  uint32_t *pixels = calloc(W * H, 4);
  XImage *img = XCreateImage(dpy, vi.visual, 24, ZPixmap, 0, (char *)pixels, W, H, 32, W * 4);
  img->byte_order = LSBFirst;
  XMapWindow(dpy, win);
  /* Drawing to an unmapped window is lost, so the clock starts only after MapNotify, which
     StructureNotifyMask selects. */
  for (XEvent ev;;) {
    XNextEvent(dpy, &ev);
    if (ev.type == MapNotify) break;
  }
  double t0 = seconds();
  for (int i = 0; i < frames; i++) {
    /* The mask keeps 24 bits: frame 256 gives 0x01030500, cut to 0x030500. */
    uint32_t c = (uint32_t)(i * 0x010305) & 0xFFFFFF;
    for (int k = 0; k < W * H; k++) pixels[k] = c;
    XPutImage(dpy, win, gc, img, 0, 0, 0, 0, W, H);
    /* Waits until the server has handled the image, so the time covers painting and not just
       queueing. */
    XSync(dpy, False);
    while (XPending(dpy)) {
      XEvent ev;
      XNextEvent(dpy, &ev);
    }
  }
  printf("%.0f\n", frames / (seconds() - t0));
  return 0;
}
