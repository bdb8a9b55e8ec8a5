// A small file system for full-disk tests: a tmpfs of a few KiB that the
// test mounts (it needs root, as CI has) and fills. Where it cannot be
// mounted, `skip` says why and the test skips.
#pragma once

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

struct SmallFs {
  explicit SmallFs(size_t kib) {
    char tmpl[] = "/tmp/vesk-smallfs-XXXXXX";
    if (!mkdtemp(tmpl)) {
      skip = std::string("no temporary folder: ") + std::strerror(errno);
      return;
    }
    std::string options = "size=" + std::to_string(kib) + "k";
    if (geteuid() != 0) {
      skip = "mounting a small tmpfs needs root";
    } else if (mount("tmpfs", tmpl, "tmpfs", 0, options.c_str()) != 0) {
      skip = std::string("cannot mount a small tmpfs: ") + std::strerror(errno);
    } else {
      path = tmpl;
      return;
    }
    rmdir(tmpl);
  }
  ~SmallFs() {
    if (path.empty()) return;
    umount2(path.c_str(), MNT_DETACH);
    rmdir(path.c_str());
  }
  SmallFs(const SmallFs&) = delete;
  SmallFs& operator=(const SmallFs&) = delete;

  // Fills the file system to its last byte with the file `name`, leaving
  // `room` bytes of it free again when room > 0.
  void fill(const std::string& name = ".filler", size_t room = 0) const {
    std::string file = path + "/" + name;
    FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) return;
    std::setvbuf(f, nullptr, _IONBF, 0);
    char block[512] = {};
    while (std::fwrite(block, 1, sizeof block, f) == sizeof block) {
    }
    while (std::fwrite(block, 1, 1, f) == 1) {
    }
    long size = std::ftell(f);
    std::fclose(f);
    if (room > 0 && size > static_cast<long>(room))
      truncate(file.c_str(), size - static_cast<off_t>(room));
  }

  std::string path;  // the mount point; empty when not mounted
  std::string skip;  // why not
};
