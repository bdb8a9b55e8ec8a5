/* The web build writes no frame files: there the page's canvas is the
 * picture of every flush. */
#if defined(VGraph_Web)
#include "platform/video.h"

VApi void vPlatFramesWrite(const VWin *win, uint32_t n) {
  (void)win;
  (void)n;
}

#endif
