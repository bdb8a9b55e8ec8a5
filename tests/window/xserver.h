// Test fixtures for real windows: an Xvfb server for the test process, a
// separate client that finds and closes windows as a window manager would,
// pixel read-back with xwd and convert, and frame files read with libpng.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Starts Xvfb on a free display (once per process and kind, stopped at
// exit) and points DISPLAY at it; withShm false starts it without MIT-SHM.
// False when no server could be started.
bool startXvfb(bool withShm = true);

struct XWindowInfo {
  unsigned long id = 0;  // 0: no such window
  int width = 0, height = 0;
};

// The top-level window with exactly this title.
XWindowInfo findWindow(const std::string& title);

// Sends the close box's WM_DELETE_WINDOW to the window with this title.
bool sendDeleteWindow(const std::string& title);

// The window's pixels as 0x00RRGGBB, top row first; empty when the read
// fails or the size differs.
std::vector<uint32_t> readWindow(const XWindowInfo& w);

// A PNG file's pixels as 0x00RRGGBB; empty when it cannot be read.
std::vector<uint32_t> readPng(const std::string& path, int* width, int* height);
