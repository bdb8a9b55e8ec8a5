// crepl started in a fresh temporary directory, in a process group of its
// own (as a terminal's foreground job), with standard input on a pipe and
// its output collected in files.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>

struct SessionEnd {
  int status = -1;  // the exit status, or 128 plus the signal number
  bool signalled = false;
  std::string out, err;
};

class Session {
 public:
  // pathPrefix, when not empty, is put in front of PATH.
  explicit Session(const std::filesystem::path& dir, const std::string& pathPrefix = "");
  ~Session();

  void type(const std::string& text);
  void closeInput();
  // Waits until standard output holds `text` after the first `skip` bytes;
  // false after the timeout.
  bool waitForOutput(const std::string& text, size_t skip = 0,
                     std::chrono::seconds timeout = std::chrono::seconds(120));
  std::string out() const;
  // Ctrl+C at a terminal: SIGINT to the whole process group.
  void interrupt();
  SessionEnd finish();

 private:
  std::filesystem::path outFile_, errFile_;
  pid_t pid_ = -1;
  int input_ = -1;
};

// The whole session at once: the input is typed, then the input ends.
SessionEnd runSession(const std::filesystem::path& dir, const std::string& input,
                      const std::string& pathPrefix = "");

std::string readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, const std::string& text);

// A new empty directory, removed again by the destructor.
struct TempDir {
  TempDir();
  ~TempDir();
  std::filesystem::path path;
};
