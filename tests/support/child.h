// Child processes for the tests: a built executable (or a function, in a
// forked copy of the test) with its standard input given, its standard
// output and error collected, a time limit, changes to the environment and
// a working folder of its own.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct ChildResult {
  int status = -1;  // the exit status, or 128 plus the signal number
  bool signalled = false;
  bool timedOut = false;  // killed at the time limit
  std::string out, err;
};

// Sets a variable, or unsets it when there is no value.
struct EnvChange {
  std::string name;
  std::optional<std::string> value{};
};

struct ChildRun {
  std::vector<std::string> argv{};  // argv[0]: a path, or a name looked up on the child's PATH
  std::string input{};              // standard input, then its end
  std::filesystem::path dir{};      // the working folder; empty: the test's own
  std::vector<EnvChange> env{};     // applied in order to the test's environment
  std::chrono::milliseconds timeLimit = std::chrono::seconds(120);  // for the end, once awaited
  // A process group of its own, as a terminal's foreground job, so that
  // signal() reaches its children too.
  bool ownGroup = false;
  // When set, runs in the forked child instead of argv; returning exits 0.
  std::function<void()> body{};
};

// Runs the child to its end.
ChildResult runChild(const ChildRun& run);

// PATH with `first` in front of the test's own, for an EnvChange.
std::string pathWith(const std::filesystem::path& first);

// A child that the test talks to while it runs. Standard output and error go
// to anonymous files, so what it printed can be read at any time; a child
// never outlives the test process.
class Child {
 public:
  explicit Child(const ChildRun& run);  // run.input is typed at once
  ~Child();                             // kills whatever still runs
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  // Queued, and written as the child reads; never blocks.
  void type(const std::string& text);
  // The end of input, once everything typed is written.
  void closeInput();
  std::string out() const;
  std::string err() const;
  // Waits until standard output holds `text` after the first `skip` bytes;
  // false after the timeout.
  bool waitForOutput(const std::string& text, size_t skip = 0,
                     std::chrono::milliseconds timeout = std::chrono::seconds(120));
  // Waits until the child (its own process, not a descendant) waits for an
  // flock on `file`, as /proc/locks shows; false when it ended first or
  // after the timeout.
  bool waitUntilBlockedOnLock(const std::filesystem::path& file,
                              std::chrono::milliseconds timeout = std::chrono::seconds(120));
  // To its whole group when it has one of its own.
  void signal(int sig);
  // True once the child has ended; does not wait.
  bool ended();
  // Ends the input and waits at most the time limit for the end; a child
  // still running then is killed.
  ChildResult finish();
  pid_t pid() const { return pid_; }

 private:
  void pump(std::chrono::milliseconds wait);
  bool reap(int options);

  pid_t pid_ = -1;
  int pidFd_ = -1, input_ = -1, outFd_ = -1, errFd_ = -1;
  bool ownGroup_ = false, closeWhenWritten_ = false;
  std::string pending_;
  std::chrono::milliseconds timeLimit_;
  std::optional<int> waitStatus_;
};
