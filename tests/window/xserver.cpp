#include "tests/window/xserver.h"

#include <png.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct Server {
  pid_t pid = 0;
  std::string display;
} servers[2];  // without and with MIT-SHM

void stopXvfb() {
  for (Server& s : servers)
    if (s.pid > 0) {
      kill(s.pid, SIGTERM);
      waitpid(s.pid, nullptr, 0);
      s.pid = 0;
    }
}

std::string capture(const std::string& command, int* status) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) {
    *status = -1;
    return out;
  }
  char buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  int s = pclose(p);
  *status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
  return out;
}

std::string quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

}  // namespace

bool startXvfb(bool withShm) {
  Server& server = servers[withShm];
  if (server.pid > 0) {
    setenv("DISPLAY", server.display.c_str(), 1);
    return true;
  }
  int fds[2];
  if (pipe(fds) != 0) return false;
  pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);  // no server outlives a crashed test
    close(fds[0]);
    std::freopen("/dev/null", "w", stdout);
    std::freopen("/dev/null", "w", stderr);
    std::string fd = std::to_string(fds[1]);
    const char* noShm = withShm ? nullptr : "-extension";
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten",
           "tcp", "-noreset", noShm, "MIT-SHM", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  std::string number;
  char c;
  while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  if (number.empty()) {
    waitpid(pid, nullptr, 0);
    return false;
  }
  if (!servers[0].pid && !servers[1].pid) std::atexit(stopXvfb);
  server.pid = pid;
  server.display = ":" + number;
  setenv("DISPLAY", server.display.c_str(), 1);
  return true;
}

XWindowInfo findWindow(const std::string& title) {
  int status;
  std::string out = capture(std::string(WMCLIENT) + " find " + quoted(title), &status);
  XWindowInfo w;
  if (status == 0) std::sscanf(out.c_str(), "%lu %d %d", &w.id, &w.width, &w.height);
  return w;
}

bool sendDeleteWindow(const std::string& title) {
  return shell(std::string(WMCLIENT) + " delete " + quoted(title)) == 0;
}

std::vector<uint32_t> readWindow(const XWindowInfo& w) {
  int status;
  std::string raw =
      capture("xwd -silent -id " + std::to_string(w.id) + " | convert xwd:- rgb:-", &status);
  std::vector<uint32_t> px;
  if (status != 0 || raw.size() != size_t(w.width) * w.height * 3) return px;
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
  if (!png_image_finish_read(&img, nullptr, buf.data(), 0, nullptr)) return px;
  *width = int(img.width);
  *height = int(img.height);
  for (size_t i = 0; i < buf.size(); i += 3)
    px.push_back(uint32_t(buf[i]) << 16 | uint32_t(buf[i + 1]) << 8 | buf[i + 2]);
  return px;
}

int shell(const std::string& command) {
  int s = std::system(command.c_str());
  return WIFEXITED(s) ? WEXITSTATUS(s) : -1;
}

std::string makeTempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string tmpl = std::string(base && *base ? base : "/tmp") + "/vesk-window-XXXXXX";
  return mkdtemp(tmpl.data()) ? tmpl : std::string();
}
