/* The input calls: keys, held keys, the pointer and clicks of a window, as
 * its thread recorded them (platform/video_input.c). None of them waits. */
#include "platform/video.h"
#include "vesk.h"

/* The window's thread state, locked, or null when the window is null or
 * closed, or has no thread (which then has pushed nothing). */
VLocal struct VPlatWin *vesk__inputLock(VWin *win) {
  if (!win || atomic_load(&win->state) == 2) return NULL;
  struct VPlatWin *pw = atomic_load(&win->hwnd);
  if (pw) pthread_mutex_lock(&pw->lock);
  return pw;
}

VLocal int32_t vesk__inputCell(const VWin *win, int32_t v) {
  return v >= 0 && !(win->drawFlags & VDraw_Pixels) ? v >> 4 : v;
}

VApi int32_t vInkey(VWin *win) {
  struct VPlatWin *pw = vesk__inputLock(win);
  if (!pw) return 0;
  VWinInput *in = &win->input;
  int32_t key = 0;
  if (in->keyCount) {
    key = in->keys[in->keyFirst];
    in->keyFirst = (in->keyFirst + 1) % VWinKeyQueue;
    in->keyCount--;
  }
  pthread_mutex_unlock(&pw->lock);
  return key;
}

VApi int32_t vKeyDown(VWin *win, int32_t key) {
  if (key >= 'A' && key <= 'Z') key += 32;
  if (key <= 0 || key >= VKeyCodes) return 0;
  struct VPlatWin *pw = vesk__inputLock(win);
  if (!pw) return 0;
  int32_t held = (win->input.held[key >> 5] >> (key & 31)) & 1;
  pthread_mutex_unlock(&pw->lock);
  return held;
}

VApi int32_t vMouseX(VWin *win) {
  struct VPlatWin *pw = vesk__inputLock(win);
  if (!pw) return 0;
  int32_t x = vesk__inputCell(win, win->input.mouseX);
  pthread_mutex_unlock(&pw->lock);
  return x;
}

VApi int32_t vMouseY(VWin *win) {
  struct VPlatWin *pw = vesk__inputLock(win);
  if (!pw) return 0;
  int32_t y = vesk__inputCell(win, win->input.mouseY);
  pthread_mutex_unlock(&pw->lock);
  return y;
}

VApi int32_t vMouseBtn(VWin *win) {
  struct VPlatWin *pw = vesk__inputLock(win);
  if (!pw) return 0;
  int32_t buttons = win->input.buttons;
  pthread_mutex_unlock(&pw->lock);
  return buttons;
}

VApi int32_t vMouseClick(VWin *win) {
  struct VPlatWin *pw = vesk__inputLock(win);
  if (!pw) return 0;
  VWinInput *in = &win->input;
  uint32_t click = 0;
  if (in->clickCount) {
    click = (uint32_t)in->clicks[in->clickFirst];
    in->clickFirst = (in->clickFirst + 1) % VWinClickQueue;
    in->clickCount--;
  }
  pthread_mutex_unlock(&pw->lock);
  if (click && !(win->drawFlags & VDraw_Pixels))
    click = (click & 0xC0000000u) | ((click >> 15 & 0x7FFF) >> 4) << 15 | (click & 0x7FFF) >> 4;
  return (int32_t)click;
}
