/* The web build writes no frame files, recordings or screenshots (it has
 * no PNG or GIF library): there the page's canvas is the picture of every
 * flush. VESK_FRAMES is said to do nothing, once. */
#if defined(VGraph_Web)
#include <stdatomic.h>
#include <stdlib.h>

#include "platform/video.h"

VApi void vPlatFramesWrite(const VWin *win, uint32_t n) {
  (void)win;
  (void)n;
  static atomic_int told;
  const char *dir = getenv("VESK_FRAMES");
  if (dir && *dir && !atomic_exchange(&told, 1))
    vWarn("VESK_FRAMES: the web build writes no frame files");
}

VApi void vPlatRecordFrame(const VWin *win) {
  (void)win;
}

VApi void vPlatRecordSlept(int32_t ms) {
  (void)ms;
}

#endif
