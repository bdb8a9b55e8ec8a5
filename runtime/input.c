/* The input calls: keys, held keys, the pointer and clicks of a window, as
 * its thread recorded them (platform/video_input.c). None of them waits. */
#include <stddef.h>

#include "platform/video.h"
#include "vesk.h"

typedef int32_t (*VInputRead)(VWinInput *in, int32_t arg);

/* What read(input, arg) finds in the window's input, under its thread's
 * lock; 0 when the window is null or closed, or has no thread (which then
 * has pushed nothing). */
VLocal int32_t vesk__inputRead(VWin *win, VInputRead read, int32_t arg) {
  if (!win || atomic_load(&win->state) == 2) return 0;
  struct VPlatWin *pw = atomic_load(&win->hwnd);
  if (!pw) return 0;
  pthread_mutex_lock(&pw->lock);
  int32_t v = read(&win->input, arg);
  pthread_mutex_unlock(&pw->lock);
  return v;
}

/* The oldest entry of a ring of size entries, taken out; 0 when empty. */
VLocal int32_t vesk__inputTake(const int32_t *ring, uint32_t *first, uint32_t *count,
                               uint32_t size) {
  if (!*count) return 0;
  int32_t v = ring[*first];
  *first = (*first + 1) % size;
  --*count;
  return v;
}

VLocal int32_t vesk__inputKey(VWinInput *in, int32_t arg) {
  (void)arg;
  return vesk__inputTake(in->keys, &in->keyFirst, &in->keyCount, VWinKeyQueue);
}

VLocal int32_t vesk__inputClick(VWinInput *in, int32_t arg) {
  (void)arg;
  return vesk__inputTake(in->clicks, &in->clickFirst, &in->clickCount, VWinClickQueue);
}

VLocal int32_t vesk__inputHeld(VWinInput *in, int32_t key) {
  return (in->held[key >> 5] >> (key & 31)) & 1;
}

/* The word of the input at offset at: the pointer's place, the buttons. */
VLocal int32_t vesk__inputWord(VWinInput *in, int32_t at) {
  return *(const int32_t *)((const char *)in + at);
}

/* A pointer position in cells, but for a window drawn in pixels. */
VLocal int32_t vesk__inputCell(const VWin *win, int32_t v) {
  return v >= 0 && !(win->drawFlags & VDraw_Pixels) ? v >> 4 : v;
}

VApi int32_t vInkey(VWin *win) {
  return vesk__inputRead(win, vesk__inputKey, 0);
}

VApi int32_t vKeyDown(VWin *win, int32_t key) {
  if (key >= 'A' && key <= 'Z') key += 32;
  if (key <= 0 || key >= VKeyCodes) return 0;
  return vesk__inputRead(win, vesk__inputHeld, key);
}

VApi int32_t vMouseX(VWin *win) {
  return win ? vesk__inputCell(win,
                               vesk__inputRead(win, vesk__inputWord, offsetof(VWinInput, mouseX)))
             : 0;
}

VApi int32_t vMouseY(VWin *win) {
  return win ? vesk__inputCell(win,
                               vesk__inputRead(win, vesk__inputWord, offsetof(VWinInput, mouseY)))
             : 0;
}

VApi int32_t vMouseBtn(VWin *win) {
  return vesk__inputRead(win, vesk__inputWord, offsetof(VWinInput, buttons));
}

VApi int32_t vMouseClick(VWin *win) {
  uint32_t click = (uint32_t)vesk__inputRead(win, vesk__inputClick, 0);
  if (click && !(win->drawFlags & VDraw_Pixels))
    click = (click & 0xC0000000u) | ((click >> 15 & 0x7FFF) >> 4) << 15 | (click & 0x7FFF) >> 4;
  return (int32_t)click;
}
