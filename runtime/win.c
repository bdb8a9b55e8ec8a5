/* Window records, the window table, opening, closing, flushing and the
 * per-window argument rules. The OS side lives behind platform/video.h. */
#include <string.h>

#include "platform/clock.h"
#include "platform/video.h"
#include "vesk.h"

VDataDef VWin *winTable[VWinMax];
VDataDef VAtomic(struct VPlatWin *) hwndTable[VWinMax];
VDataDef VWin *curWin;

// clang-format off
VDataDef const uint32_t VWinPalette[16] = {
    0x000000, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF,
    0x555555, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAAAA00, 0xAAAAAA,
};
// clang-format on

/* Once its thread has ended, nothing shows a window again: its framebuffer
 * and cells go back to the heap, so a program can open windows one after
 * another for ever. The record stays, as the program's handle, with no
 * pixels and no cells, so drawing into it draws nothing and its grid reads
 * as outside. Interpreter thread only, as drawing is. */
VLocal void vesk__winRelease(VWin *win) {
  if (atomic_load(&win->state) != VWinState_Closed || !win->pixels) return;
  memFree(win->owner->mem, (size_t)win->width * (size_t)win->height * sizeof(uint32_t),
          win->pixels);
  if (win->cells)
    memFree(win->owner->mem, (size_t)win->cellW * (size_t)win->cellH * sizeof(Ech), win->cells);
  win->pixels = NULL;
  win->cells = NULL;
  win->width = win->height = win->cellW = win->cellH = 0;
}

/* The first never-used entry, else the first whose window has closed (its
 * record stays valid and keeps reporting closed), else -1. */
VLocal int vesk__winFreeSlot(void) {
  for (int i = 0; i < VWinMax; i++)
    if (!winTable[i]) return i;
  for (int i = 0; i < VWinMax; i++)
    if (atomic_load(&winTable[i]->state) == VWinState_Closed) {
      vesk__winRelease(winTable[i]);
      return i;
    }
  return -1;
}

VApi int32_t winSizeFits(int32_t width, int32_t height) {
  return width > 0 && height > 0 && width <= VWinSideMax && height <= VWinSideMax &&
         (int64_t)width * height <= VWinPixelsMax;
}

/* Everything of opening except the thread: record, framebuffer and, for
 * cellsW > 0, the cell grid with the default palette. Null when the size
 * does not fit, the title is missing, no entry is free or memory runs out;
 * nothing is then entered in the tables. */
VLocal VWin *vesk__winMake(VComArg *owner, int32_t width, int32_t height, const char *title,
                           int32_t cellsW, int32_t cellsH) {
  if (!owner || !title || !winSizeFits(width, height)) return NULL;
  int slot = vesk__winFreeSlot();
  if (slot < 0) return NULL;
  VWin *win = memAlloc(owner->mem, sizeof *win);
  if (!win) return NULL;
  memset(win, 0, sizeof *win);
  size_t bytes = (size_t)width * (size_t)height * sizeof(uint32_t);
  win->pixels = memAlloc(owner->mem, bytes);
  if (!win->pixels) {
    memFree(owner->mem, sizeof *win, win);
    return NULL;
  }
  memset(win->pixels, 0, bytes);
  if (cellsW > 0) {
    size_t cellBytes = (size_t)cellsW * (size_t)cellsH * sizeof(Ech);
    win->cells = memAlloc(owner->mem, cellBytes);
    if (!win->cells) {
      memFree(owner->mem, bytes, win->pixels);
      memFree(owner->mem, sizeof *win, win);
      return NULL;
    }
    memset(win->cells, 0, cellBytes);
    win->cellW = cellsW;
    win->cellH = cellsH;
    memcpy(win->palette, VWinPalette, sizeof win->palette);
    win->drawFlags = 0;
  } else {
    win->drawFlags = VDraw_DirectColour | VDraw_Pixels | VDraw_NoRecord;
  }
  win->owner = owner;
  strncpy(win->title, title, sizeof win->title - 1);
  win->width = width;
  win->height = height;
  win->slot = slot;
  win->mode = VWinMode_Set;
  atomic_init(&win->state, VWinState_Open);
  atomic_init(&win->hwnd, NULL);
  atomic_init(&win->flushes, 0);
  win->input.mouseX = win->input.mouseY = -1;
  winTable[slot] = win;
  atomic_store(&hwndTable[slot], NULL);
  return win;
}

/* Instead of a fixed pause, the opener waits until the thread has shown
 * its window (or given up); the record is usable either way. */
VLocal void vesk__winStart(VWin *win) {
  vPlatWinStart(win);
  win->closeSeen = atomic_load(&win->state) == VWinState_Closed;
}

VApi VWin *winOpen(VComArg *owner, int32_t width, int32_t height, const char *title) {
  VWin *win = vesk__winMake(owner, width, height, title, 0, 0);
  if (win) vesk__winStart(win);
  return win;
}

/* The openers refuse a size that can never open before they close the
 * current window. */
VApi VWin *vOpenWin(int32_t width, int32_t height, const char *title) {
  if (!winSizeFits(width, height)) return NULL;
  if (curWin) winClose(curWin);
  VWin *win = winOpen(vMainArg, width, height, title);
  if (win) curWin = win;
  return win;
}

VApi VWin *vOpenWinEx(int32_t cellsW, int32_t cellsH, const char *title) {
  if (cellsW <= 0 || cellsH <= 0 || cellsW > INT32_MAX / 16 || cellsH > INT32_MAX / 16 ||
      !winSizeFits(cellsW * 16, cellsH * 16))
    return NULL;
  if (curWin) winClose(curWin);
  VWin *win = vesk__winMake(vMainArg, cellsW * 16, cellsH * 16, title, cellsW, cellsH);
  if (!win) return NULL;
  vesk__winStart(win);
  curWin = win;
  return win;
}

VApi void winClose(VWin *win) {
  if (!win) return;
  struct VPlatWin *pw = atomic_load(&win->hwnd);
  if (pw && atomic_load(&win->state) != VWinState_Closed) {
    vPlatWinRequestClose(pw);
    vPlatWinAwaitEnd(pw);
  }
  win->closeSeen = atomic_load(&win->state) == VWinState_Closed;
  vesk__winRelease(win);
}

VApi void winFlush(VWin *win) {
  if (!win || atomic_load(&win->state) >= VWinState_Closed) return;
  struct VPlatWin *pw = atomic_load(&win->hwnd);
  if (!pw || !vPlatWinPaint(pw)) return;
  uint32_t n = atomic_fetch_add(&win->flushes, 1) + 1;
  vPlatFramesWrite(win, n);
  vPlatRecordFrame(win);
}

VApi void winRefresh(VWin *win) {
  vPlatSleep(0);
  if (win && atomic_load(&win->hwnd)) {
    winFlush(win);
    return;
  }
  for (int i = 0; i < VWinMax; i++)
    if (winTable[i] && atomic_load(&hwndTable[i])) winFlush(winTable[i]);
}

VApi int32_t sleepSliced(int32_t ms) {
  if (vInterrupted()) return 1;
  if (ms == 0) {
    vPlatSleep(0);
    return 0;
  }
  while (ms != 0) {
    int32_t slice = ms < 0 || ms > 64 ? 64 : ms;
    vPlatSleep(slice);
    vPlatRecordSlept(slice);
    if (ms > 0) ms -= slice;
    if (vInterrupted()) return 1;
  }
  return 0;
}

/* A close during the sleep is seen at the next wait, so that a program
 * that asks VWin_isClose right after waiting never meets a closed window
 * it has not been told of. */
VApi void vWait(int32_t ms) {
  fflush(stdout); /* what was printed shows before the pause */
  winRefresh(NULL);
  for (int i = 0; i < VWinMax; i++)
    if (winTable[i] && atomic_load(&winTable[i]->state) == VWinState_Closed)
      winTable[i]->closeSeen = 1;
  sleepSliced(ms);
}

VApi int32_t VWin_isClose(VWin *win) {
  if (!win) return 1;
  if (atomic_load(&win->state) != VWinState_Closed) return 0;
  win->closeSeen = 1;
  return 1;
}

VApi int32_t winUserOpenCount(void) {
  int32_t n = 0;
  for (int i = 0; i < VWinMax; i++) {
    VWin *win = winTable[i];
    if (!win || atomic_load(&win->state) >= VWinState_Closed) continue;
    struct VPlatWin *pw = atomic_load(&win->hwnd);
    if (!pw || pw->video->userCloses) n++;
  }
  return n;
}

VApi int32_t resolveColour(const VWin *win, int32_t c) {
  if (!(win->drawFlags & VDraw_DirectColour) && c >= 0) return (int32_t)win->palette[c & 15];
  return c;
}

VApi int32_t scaleCoord(const VWin *win, int32_t v) {
  if (!(win->drawFlags & VDraw_Pixels)) return (int32_t)((uint32_t)v << 4);
  return v;
}
