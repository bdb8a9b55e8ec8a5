#include "translate/buildfiles.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

// Waits for the lock; a signal that interrupts the wait does not give it up.
FileLock lockFd(int fd, bool exclusive) {
  if (fd < 0) return FileLock();
  while (flock(fd, exclusive ? LOCK_EX : LOCK_SH) != 0) {
    if (errno != EINTR) {
      // A file system without locks: the build goes on unguarded.
      close(fd);
      return FileLock();
    }
  }
  return FileLock(fd);
}

}  // namespace

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) close(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

FileLock::~FileLock() {
  if (fd_ >= 0) close(fd_);
}

FileLock lockBuild() {
  // Never through a link planted as tmp.c: that is refused before the write.
  return lockFd(open("tmp.c", O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666), true);
}

FileLock lockFolder(const std::string& dir, bool exclusive) {
  return lockFd(open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC), exclusive);
}

namespace {

// A new file dir/stemXXXXXX with its permissions as open() with mode would
// give them under the umask; its descriptor, or -1.
int openTemp(const std::string& dir, std::string_view stem, mode_t mode, std::string& path) {
  path = dir + "/";
  path += stem;
  path += "XXXXXX";
  int fd = mkostemp(path.data(), O_CLOEXEC);
  if (fd < 0) return -1;
  mode_t mask = umask(0);
  umask(mask);
  if (fchmod(fd, mode & ~mask) != 0) {
    int err = errno;
    close(fd);
    unlink(path.c_str());
    errno = err;
    return -1;
  }
  return fd;
}

}  // namespace

std::string makeTempFile(const std::string& dir, std::string_view stem) {
  std::string path;
  int fd = openTemp(dir, stem, 0777, path);
  if (fd < 0) return "";
  close(fd);
  return path;
}

std::string writeTempFile(const std::string& dir, std::string_view stem, std::string_view data) {
  std::string path;
  int fd = openTemp(dir, stem, 0666, path);
  if (fd < 0) return "";
  bool ok = true;
  for (size_t at = 0; ok && at < data.size();) {
    ssize_t n = write(fd, data.data() + at, data.size() - at);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) at += static_cast<size_t>(n);
  }
  int err = ok ? 0 : errno;
  if (close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok) return path;
  unlink(path.c_str());
  errno = err;
  return "";
}

std::string shellQuote(std::string_view text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  quoted += '\'';
  return quoted;
}
