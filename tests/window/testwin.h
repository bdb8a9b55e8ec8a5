// An in-memory window record for drawing tests: no thread, no table entry.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/vesk.h"

struct TestWin {
  std::vector<uint32_t> pixels;
  std::vector<Ech> cells;
  VWin win{};

  // A pixel window as vOpenWin makes it (direct colours, pixels, no record).
  TestWin(int32_t w, int32_t h) : pixels(size_t(w) * h) {
    win.width = w;
    win.height = h;
    win.pixels = pixels.data();
    win.drawFlags = VDraw_DirectColour | VDraw_Pixels | VDraw_NoRecord;
  }
  // A cell window as vOpenWinEx makes it (palette, cells, record).
  static TestWin grid(int32_t cw, int32_t ch) {
    TestWin t(cw * 16, ch * 16);
    t.cells.assign(size_t(cw) * ch, Ech{0, 0, 0});
    t.win.cells = t.cells.data();
    t.win.cellW = cw;
    t.win.cellH = ch;
    for (int i = 0; i < 16; i++) t.win.palette[i] = VWinPalette[i];
    t.win.drawFlags = 0;
    return t;
  }
  TestWin(TestWin&& o) noexcept : pixels(std::move(o.pixels)), cells(std::move(o.cells)) {
    win.width = o.win.width;
    win.height = o.win.height;
    win.pixels = pixels.data();
    win.cells = cells.empty() ? nullptr : cells.data();
    win.cellW = o.win.cellW;
    win.cellH = o.win.cellH;
    for (int i = 0; i < 16; i++) win.palette[i] = o.win.palette[i];
    win.drawFlags = o.win.drawFlags;
  }

  uint32_t at(int x, int y) const { return pixels[size_t(y) * win.width + x]; }
  int count(uint32_t c) const {
    int n = 0;
    for (uint32_t p : pixels) n += p == c;
    return n;
  }
  // Pixels of colour c in row y.
  int rowCount(int y, uint32_t c) const {
    int n = 0;
    for (int x = 0; x < win.width; x++) n += at(x, y) == c;
    return n;
  }
};
