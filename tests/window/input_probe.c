/* The input session probe in C, on the single-file library: it logs what
 * the input calls see exactly as tests/window/input_probe.vk does. Every key
 * read is logged; F12 also logs the held keys a, A, Left and Shift, the
 * pointer and buttons, and the clicks queued so far; Escape ends the
 * window. The first window has pixel coordinates, the second cells.
 *   input_probe          the session
 *   input_probe timing   prints the first key and the milliseconds from
 *                        the window's opening to reading it, or "no key"
 *                        when none came within half a second */
#include <vesk1.c>

static void probe(VWin *w) {
  for (;;) {
    int32_t k = vInkey(w);
    if (!k) {
      if (VWin_isClose(w)) return;
      vWait(5);
      continue;
    }
    printf("key %d\n", k);
    if (k == VKey_Escape) return;
    if (k != VKey_F12) continue;
    printf("held %d %d %d %d\n", vKeyDown(w, 'a'), vKeyDown(w, 'A'), vKeyDown(w, VKey_Left),
           vKeyDown(w, VKey_Shift));
    printf("mouse %d %d %d\n", vMouseX(w), vMouseY(w), vMouseBtn(w));
    for (int32_t c; (c = vMouseClick(w));)
      printf("click %d %d %d\n", (c >> 30) & 3, c & 32767, (c >> 15) & 32767);
    fflush(stdout);
  }
}

void vMain(VComArg *vCA) {
  if (vCA->args->argc > 1) {
    VWin *w = vOpenWin(64, 64, "input timing");
    int32_t opened = vClockMs(), k;
    while (!(k = vInkey(w)) && vClockMs() - opened < 500) vWait(1);
    if (k)
      printf("key %d after %d ms\n", k, vClockMs() - opened);
    else
      printf("no key\n");
    return;
  }
  probe(vOpenWin(160, 120, "input probe"));
  probe(vOpenWinEx(10, 8, "input probe cells"));
  vCA->args->leaveOpen = VWinMax;
}
