// Files and temporary folders for the tests.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// The file's bytes; empty when it cannot be read.
std::string readFile(const std::filesystem::path& path);

// Replaces the file's bytes; throws when it cannot be written, so that a
// test never goes on with a file it did not make.
void writeFile(const std::filesystem::path& path, std::string_view text);

// A new empty folder under the temporary folder, removed with everything in
// it by the destructor.
struct TempDir {
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  std::filesystem::path operator/(const std::filesystem::path& name) const { return path / name; }

  std::filesystem::path path;
};

// An flock on a file or folder, held by the test until release() or the
// end of the object, to see what another process does while it waits.
class HeldLock {
 public:
  HeldLock(const std::filesystem::path& path, bool exclusive);  // throws when it cannot
  ~HeldLock() { release(); }
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;
  void release();

 private:
  int fd_ = -1;
};
