/* What a window manager does to the test's windows, as a separate X client:
 *   wmclient find TITLE     prints "ID WIDTH HEIGHT" of the top-level window
 *                           named TITLE, or exits 1 when there is none
 *   wmclient delete TITLE   sends it WM_PROTOCOLS / WM_DELETE_WINDOW (the
 *                           close box)
 *   wmclient unfocus        gives the keyboard focus to the root window
 *   wmclient norepeat       turns the server's key repeat off, so that a
 *                           held key is pressed once
 *   wmclient fullscreen W H takes the root window's requests as a window
 *                           manager, prints "ready", and at the first
 *                           request to toggle a window's fullscreen state
 *                           makes it W x H and prints "fullscreen"
 */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static Window findTitled(Display *dpy, const char *title) {
  Window root, parent, *children = NULL, found = 0;
  unsigned n = 0;
  if (!XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &children, &n)) return 0;
  for (unsigned i = 0; i < n && !found; i++) {
    char *name = NULL;
    if (XFetchName(dpy, children[i], &name) && name) {
      if (strcmp(name, title) == 0) found = children[i];
      XFree(name);
    }
  }
  if (children) XFree(children);
  return found;
}

static int fullscreen(Display *dpy, unsigned w, unsigned h) {
  Window root = DefaultRootWindow(dpy);
  Atom state = XInternAtom(dpy, "_NET_WM_STATE", False);
  Atom full = XInternAtom(dpy, "_NET_WM_STATE_FULLSCREEN", False);
  XSelectInput(dpy, root, SubstructureRedirectMask | SubstructureNotifyMask);
  XSync(dpy, False);
  printf("ready\n");
  fflush(stdout);
  for (;;) {
    XEvent ev;
    XNextEvent(dpy, &ev);
    if (ev.type == ClientMessage && ev.xclient.message_type == state &&
        ev.xclient.data.l[0] == 2 && (Atom)ev.xclient.data.l[1] == full) {
      XMoveResizeWindow(dpy, ev.xclient.window, 0, 0, w, h);
      XCloseDisplay(dpy);
      printf("fullscreen\n");
      fflush(stdout);
      return 0;
    }
  }
}

int main(int argc, char **argv) {
  if (argc == 4 && strcmp(argv[1], "fullscreen") == 0) {
    Display *dpy = XOpenDisplay(NULL);
    return dpy ? fullscreen(dpy, (unsigned)atoi(argv[2]), (unsigned)atoi(argv[3])) : 2;
  }
  int server = argc == 2 && (strcmp(argv[1], "unfocus") == 0 || strcmp(argv[1], "norepeat") == 0);
  if (argc != 3 && !server) {
    fprintf(stderr, "usage: wmclient find|delete TITLE, or wmclient unfocus|norepeat\n");
    return 2;
  }
  Display *dpy = XOpenDisplay(NULL);
  if (!dpy) return 2;
  if (server) {
    if (argv[1][0] == 'u')
      XSetInputFocus(dpy, DefaultRootWindow(dpy), RevertToNone, CurrentTime);
    else
      XAutoRepeatOff(dpy);
    XSync(dpy, False);
    XCloseDisplay(dpy);
    return 0;
  }
  Window w = findTitled(dpy, argv[2]);
  if (!w) return 1;
  if (strcmp(argv[1], "find") == 0) {
    XWindowAttributes a;
    XGetWindowAttributes(dpy, w, &a);
    printf("%lu %d %d\n", (unsigned long)w, a.width, a.height);
  } else {
    XEvent ev;
    memset(&ev, 0, sizeof ev);
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w;
    ev.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = (long)XInternAtom(dpy, "WM_DELETE_WINDOW", False);
    ev.xclient.data.l[1] = CurrentTime;
    XSendEvent(dpy, w, False, NoEventMask, &ev);
  }
  XCloseDisplay(dpy);
  return 0;
}
