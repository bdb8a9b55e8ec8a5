/* The input that a backend's window thread pushes into the window record,
 * under the lock that the hand-offs use; runtime/input.c reads it. */
#include "platform/video.h"

/* Held keys are kept by the letter whatever the case, since Shift can
 * change between a key's press and its release. */
VLocal int32_t vesk__inputHeldCode(int32_t code) {
  return code >= 'A' && code <= 'Z' ? code + 32 : code;
}

VLocal void vesk__inputSetHeld(VWinInput *in, int32_t code, int down) {
  code = vesk__inputHeldCode(code);
  if (code <= 0 || code >= VKeyCodes) return;
  uint32_t bit = 1u << (code & 31);
  if (down)
    in->held[code >> 5] |= bit;
  else
    in->held[code >> 5] &= ~bit;
}

VApi void vPlatInputKey(struct VPlatWin *pw, int32_t code, int down) {
  if (code <= 0 || code >= VKeyCodes) return;
  pthread_mutex_lock(&pw->lock);
  VWinInput *in = &pw->win->input;
  vesk__inputSetHeld(in, code, down);
  int modifier = code == VKey_Shift || code == VKey_Ctrl || code == VKey_Alt;
  if (down && !modifier && in->keyCount < VWinKeyQueue) {
    in->keys[(in->keyFirst + in->keyCount) % VWinKeyQueue] = code;
    in->keyCount++;
  }
  pthread_mutex_unlock(&pw->lock);
}

VApi void vPlatInputFocusOut(struct VPlatWin *pw) {
  pthread_mutex_lock(&pw->lock);
  VWinInput *in = &pw->win->input;
  for (int i = 0; i < VKeyCodes / 32; i++) in->held[i] = 0;
  pthread_mutex_unlock(&pw->lock);
}

VLocal void vesk__inputSetPointer(VWin *win, int32_t x, int32_t y) {
  int inside = x >= 0 && y >= 0 && x < win->width && y < win->height;
  win->input.mouseX = inside ? x : -1;
  win->input.mouseY = inside ? y : -1;
}

VApi void vPlatInputPointer(struct VPlatWin *pw, int32_t x, int32_t y) {
  pthread_mutex_lock(&pw->lock);
  vesk__inputSetPointer(pw->win, x, y);
  pthread_mutex_unlock(&pw->lock);
}

VApi void vPlatInputButton(struct VPlatWin *pw, int32_t button, int down, int32_t x, int32_t y) {
  int32_t number = button == VMouse_Left     ? 1
                   : button == VMouse_Middle ? 2
                   : button == VMouse_Right  ? 3
                                             : 0;
  if (!number) return;
  pthread_mutex_lock(&pw->lock);
  VWin *win = pw->win;
  VWinInput *in = &win->input;
  vesk__inputSetPointer(win, x, y);
  if (!down) {
    in->buttons &= ~button;
  } else {
    in->buttons |= button;
    /* A press outside the framebuffer (a grabbed pointer) is no click. */
    if (in->mouseX >= 0 && in->clickCount < VWinClickQueue) {
      int32_t cx = in->mouseX < 32767 ? in->mouseX : 32767;
      int32_t cy = in->mouseY < 32767 ? in->mouseY : 32767;
      in->clicks[(in->clickFirst + in->clickCount) % VWinClickQueue] =
          (int32_t)((uint32_t)number << 30 | (uint32_t)cy << 15 | (uint32_t)cx);
      in->clickCount++;
    }
  }
  pthread_mutex_unlock(&pw->lock);
}
