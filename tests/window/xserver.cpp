/*
 * Runs X servers for the window tests and looks at their windows through helper programs.
 * startXvfb comes first: it points DISPLAY at one of two servers, which then run until the process
 * exits, and the helpers find their server through that variable. findWindow turns a title into
 * the id and size that readWindow needs. readPng needs no server but packs colours as readWindow
 * does, 0xRRGGBB, so screen and frame files compare directly.
 */
#include "tests/window/xserver.h"

#include <png.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "tests/support/child.h"

namespace {

struct Server {
  std::unique_ptr<Child> xvfb;
  std::string display;
} servers[2];  // without and with MIT-SHM

void stopXvfb() {
  for (Server& s : servers)
    if (s.xvfb) {
      s.xvfb->signal(SIGTERM);
      s.xvfb->finish();
      s.xvfb.reset();
    }
}

}  // namespace

bool startXvfb(bool withShm) {
  Server& server = servers[withShm];
  // A running server is reused, but DISPLAY may still name the other one.
  if (server.xvfb) {
    setenv("DISPLAY", server.display.c_str(), 1);
    return true;
  }
  // The server writes its display number on its standard output.
  std::vector<std::string> argv{"Xvfb", "-displayfd", "1", "-screen", "0", "1024x768x24"};
  argv.insert(argv.end(), {"-nolisten", "tcp", "-noreset"});
  if (!withShm) argv.insert(argv.end(), {"-extension", "MIT-SHM"});
  auto xvfb =
      std::make_unique<Child>(ChildRun{.argv = argv, .timeLimit = std::chrono::seconds(10)});
  // On failure the slot stays empty, so a later call tries again.
  if (!xvfb->waitForOutput("\n", 0, std::chrono::seconds(60))) return false;
  // Tested before the new server is stored, so the exit handler is registered once for both.
  if (!servers[0].xvfb && !servers[1].xvfb) std::atexit(stopXvfb);
  const std::string number = xvfb->out();
  // Output "99\n" becomes ":99".
  server.display = ':';
  server.display.append(number, 0, number.find('\n'));
  server.xvfb = std::move(xvfb);
  setenv("DISPLAY", server.display.c_str(), 1);
  return true;
}

XWindowInfo findWindow(const std::string& title) {
  ChildResult r = runChild({.argv = {WMCLIENT, "find", title}});
  XWindowInfo w;
  if (r.status == 0) std::sscanf(r.out.c_str(), "%lu %d %d", &w.id, &w.width, &w.height);
  return w;
}

bool sendDeleteWindow(const std::string& title) {
  return runChild({.argv = {WMCLIENT, "delete", title}}).status == 0;
}

std::vector<uint32_t> readWindow(const XWindowInfo& w) {
  std::vector<uint32_t> px;
  ChildResult xwd = runChild({.argv = {"xwd", "-silent", "-id", std::to_string(w.id)}});
  if (xwd.status != 0) return px;
  ChildResult rgb = runChild({.argv = {"convert", "xwd:-", "rgb:-"}, .input = xwd.out});
  const std::string& raw = rgb.out;
  // Three bytes a pixel; another size yields an empty picture.
  if (rgb.status != 0 || raw.size() != size_t(w.width) * w.height * 3) return px;
  for (size_t i = 0; i < raw.size(); i += 3)
    px.push_back(uint32_t(uint8_t(raw[i])) << 16 | uint32_t(uint8_t(raw[i + 1])) << 8 |
                 uint8_t(raw[i + 2]));
  return px;
}

std::vector<uint32_t> readPng(const std::string& path, int* width, int* height) {
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  std::vector<uint32_t> px;
  if (!png_image_begin_read_from_file(&img, path.c_str())) return px;
  img.format = PNG_FORMAT_RGB;
  std::vector<png_byte> buf(PNG_IMAGE_SIZE(img));
  // The caller's sizes are set only after a complete read.
  if (!png_image_finish_read(&img, nullptr, buf.data(), 0, nullptr)) return px;
  *width = int(img.width);
  *height = int(img.height);
  for (size_t i = 0; i < buf.size(); i += 3)
    px.push_back(uint32_t(buf[i]) << 16 | uint32_t(buf[i + 1]) << 8 | buf[i + 2]);
  return px;
}
