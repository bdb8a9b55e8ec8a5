/* A program whose vMain opens a window and returns: its process entry
 * then waits until the window is closed. */
#include "vesk.h"

void vMain(VComArg *vCA) {
  (void)vCA;
  VWin *w = vOpenWin(64, 48, vCA->args->argc > 1 ? vCA->args->argv[1] : "probe");
  vFillRect(w, 32, 48, 0, 0, 0xFF8800);
}
