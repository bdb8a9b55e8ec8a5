// The files that builds in one folder share. crepl and korun both write
// "tmp.c" and "tmp_map.txt" and put executables beside them, and korun keeps
// its entries in "cache". Advisory locks keep the builds apart; executables
// and copies are written under a name of their own and renamed into place,
// so a running program is never overwritten and a reader never sees half a
// file.
#pragma once

#include <string>
#include <string_view>

// An flock, held until the object goes or the process runs another program
// (the descriptor closes on exec).
class FileLock {
 public:
  FileLock() = default;
  explicit FileLock(int fd) : fd_(fd) {}
  FileLock(FileLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  FileLock& operator=(FileLock&& other) noexcept;
  ~FileLock();

 private:
  int fd_ = -1;
};

// The build lock, exclusive, on "tmp.c" (made when missing): held across
// translating, compiling, storing and, for crepl, running. Waits while
// another build of the folder holds it. When "tmp.c" cannot be opened (a
// link is never followed) the build goes on unguarded and meets that error,
// or the link's refusal (translate/workfiles.h), before it writes the file.
FileLock lockBuild();

// A lock on the folder itself: korun holds it shared while it reads and
// starts a cached entry and exclusive while it replaces one.
FileLock lockFolder(const std::string& dir, bool exclusive);

// A new empty file in dir named stem followed by six characters of its own,
// made afresh (never through a link planted under that name), for an
// executable that gcc writes. Its path, or an empty text with errno set.
std::string makeTempFile(const std::string& dir, std::string_view stem);

// A new file in dir, named as by makeTempFile, holding data. Its path, or
// an empty text with errno set and nothing left behind.
std::string writeTempFile(const std::string& dir, std::string_view stem, std::string_view data);

// One word for the shell, whatever the text holds: '...' with every ' as '\''.
std::string shellQuote(std::string_view text);
