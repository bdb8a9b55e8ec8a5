/*
 * Reads and writes whole files as bytes, makes self-removing folders and holds flocks; failures
 * throw, except in reading and cleaning up.
 */
#include "tests/support/files.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void writeFile(const fs::path& path, std::string_view text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(text.data(), std::streamsize(text.size()));
  // Closing flushes the buffer, so an error that shows only then still reaches the check.
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

TempDir::TempDir() {
  std::string pattern = (fs::temp_directory_path() / "vesk-test-XXXXXX").string();
  // mkdtemp replaces the X's in place, so `pattern` then names the new folder.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a folder in " + pattern);
  path = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  fs::remove_all(path, ignored);
}

HeldLock::HeldLock(const fs::path& path, bool exclusive) {
  // Close-on-exec keeps an exec'd child from holding the lock after release() closes this
  // descriptor.
  fd_ = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0 || flock(fd_, exclusive ? LOCK_EX : LOCK_SH) != 0)
    throw std::runtime_error("cannot lock " + path.string());
}

void HeldLock::release() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}
