/*
 * Forks a process that execs a program or runs a function, feeds it through a pipe, collects its
 * output in memory files and waits for its end. The constructor prepares environment, path and
 * pointer arrays before the fork, so that the exec path has nothing left to allocate. Typed text
 * queues in pending_, which pump() writes as the pipe takes it; the waiting methods call pump()
 * between their checks. reap() stores the wait status once, and signal() and the destructor go by
 * it to know whether the pid is still the child's.
 */
#include "tests/support/child.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

#include "tests/support/files.h"

extern char** environ;

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

namespace {

// Without a pidfd the end is noticed on a tick of this length.
constexpr milliseconds kTick{10};

std::vector<std::string> environment(const std::vector<EnvChange>& changes) {
  std::vector<std::string> env;
  for (char** e = environ; *e; e++) env.emplace_back(*e);
  for (const EnvChange& c : changes) {
    // Matching up to the "=" keeps a change of PATH away from PATHEXT; erasing first leaves one
    // entry per changed name, so the last change wins.
    std::erase_if(env, [&](const std::string& v) { return v.starts_with(c.name + "="); });
    if (c.value) env.push_back(c.name + "=" + *c.value);
  }
  return env;
}

// argv[0] as execvp would find it, but on the child's PATH.
std::string program(const std::string& name, const std::vector<std::string>& env) {
  if (name.find('/') != std::string::npos) return name;
  std::string path = "/usr/bin:/bin";
  for (const std::string& v : env)
    if (v.starts_with("PATH=")) path = v.substr(5);
  // "<=" lets a trailing empty entry count: "/bin:" gives "/bin", then at = 5 = size gives ".".
  for (size_t at = 0; at <= path.size();) {
    size_t end = std::min(path.find(':', at), path.size());
    fs::path candidate = fs::path(end > at ? path.substr(at, end - at) : ".") / name;
    struct stat st;
    if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        access(candidate.c_str(), X_OK) == 0)
      return candidate.string();
    at = end + 1;
  }
  return name;
}

// The pointers reach into `texts`, which must stay alive and unchanged until the exec; the closing
// null is what execve stops at.
std::vector<char*> pointers(std::vector<std::string>& texts) {
  std::vector<char*> p;
  for (std::string& t : texts) p.push_back(t.data());
  p.push_back(nullptr);
  return p;
}

std::string readAll(int fd) {
  std::string text;
  char buf[65536];
  for (off_t at = 0;;) {
    // The child's descriptor shares this file offset, so a plain read would move the place where
    // the child writes next; pread leaves it alone.
    ssize_t n = pread(fd, buf, sizeof buf, at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return text;
    text.append(buf, size_t(n));
    at += n;
  }
}

void closeFd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

// Only async-signal-safe calls between fork and exec: the test process may
// have threads.
[[noreturn]] void becomeChild(const ChildRun& run, pid_t parent, int input, int out, int err,
                              const char* path, char* const* argv, char* const* envp,
                              const std::string& failure) {
  if (run.ownGroup) setpgid(0, 0);
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  // A parent that died before the prctl call sends no signal any more; the changed parent pid
  // shows that case.
  if (getppid() != parent) _exit(127);
  // Ignored signals and the signal mask survive an exec, and the constructor ignores SIGPIPE, so
  // both are reset here.
  for (int sig : {SIGINT, SIGQUIT, SIGPIPE, SIGTERM}) ::signal(sig, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  // dup2 copies lose close-on-exec, so an exec'd program keeps 0, 1 and 2 while the originals
  // close.
  dup2(input, 0);
  dup2(out, 1);
  dup2(err, 2);
  if (!run.dir.empty() && chdir(run.dir.c_str()) != 0) {
    ssize_t ignored = write(2, failure.data(), failure.size());
    (void)ignored;
    _exit(127);
  }
  if (run.body) {
    // Without an execve nothing installs envp, so the changes are made to the forked copy's own
    // environment.
    for (const EnvChange& c : run.env) {
      if (c.value)
        setenv(c.name.c_str(), c.value->c_str(), 1);
      else
        unsetenv(c.name.c_str());
    }
    run.body();
    // _exit skips the test process's exit handlers, and with them the flushing of stdio, which is
    // therefore done by hand.
    std::fflush(nullptr);
    _exit(0);
  }
  execve(path, argv, envp);
  ssize_t ignored = write(2, failure.data(), failure.size());
  (void)ignored;
  _exit(127);
}

}  // namespace

std::string pathWith(const fs::path& first) {
  const char* path = std::getenv("PATH");
  return first.string() + ":" + (path ? path : "/usr/bin:/bin");
}

Child::Child(const ChildRun& run) : ownGroup_(run.ownGroup), timeLimit_(run.timeLimit) {
  if (run.argv.empty() && !run.body) throw std::invalid_argument("a child needs argv or a body");
  std::vector<std::string> env = environment(run.env);
  std::vector<std::string> args = run.argv;
  std::string path = run.body ? "" : program(args[0], env);
  std::vector<char*> argv = pointers(args), envp = pointers(env);
  const std::string failure = "cannot run " + (run.body ? std::string("the body") : path) + " in " +
                              run.dir.string() + "\n";

  // A child that stops reading must not end the test.
  ::signal(SIGPIPE, SIG_IGN);
  int fds[2];
  // Unlike a pipe, a memory file does not fill up at a few KiB, so a child can print on while
  // nobody reads.
  outFd_ = memfd_create("child-stdout", MFD_CLOEXEC);
  errFd_ = memfd_create("child-stderr", MFD_CLOEXEC);
  if (outFd_ < 0 || errFd_ < 0 || pipe2(fds, O_CLOEXEC) != 0)
    throw std::runtime_error("no files for a child");
  input_ = fds[1];
  // Applies to the write end alone; the child's reads still block as usual.
  fcntl(input_, F_SETFL, O_NONBLOCK);

  const pid_t parent = getpid();
  std::fflush(nullptr);  // nothing buffered is printed twice
  pid_ = fork();
  if (pid_ == 0)
    becomeChild(run, parent, fds[0], outFd_, errFd_, path.c_str(), argv.data(), envp.data(),
                failure);
  // With the read end open here too, writing to a child that closed its input would never fail,
  // and pump() would keep the text pending.
  close(fds[0]);
  if (pid_ < 0) throw std::runtime_error("fork failed");
  // Both sides set the group, so that it exists before signal() can run.
  if (ownGroup_) setpgid(pid_, pid_);
  // The child is not reaped yet, so the pid is surely its own. A failure leaves -1, and pump()
  // falls back to kTick.
  pidFd_ = int(syscall(SYS_pidfd_open, pid_, 0));
  type(run.input);
}

Child::~Child() {
  // After finish() the status is set and only the descriptors are left to close; a reaped pid may
  // already belong to another process.
  if (pid_ > 0 && !waitStatus_) {
    kill(ownGroup_ ? -pid_ : pid_, SIGKILL);
    reap(0);
  }
  closeFd(input_);
  closeFd(pidFd_);
  closeFd(outFd_);
  closeFd(errFd_);
}

void Child::type(const std::string& text) {
  pending_ += text;
  pump(milliseconds(0));
}

void Child::closeInput() {
  closeWhenWritten_ = true;
  pump(milliseconds(0));
}

// Writes what the child can take now, then waits up to `wait` for room in
// the pipe or for the child's end.
void Child::pump(milliseconds wait) {
  auto write = [this] {
    while (input_ >= 0 && !pending_.empty()) {
      ssize_t n = ::write(input_, pending_.data(), pending_.size());
      if (n > 0) {
        pending_.erase(0, size_t(n));
      } else if (n < 0 && errno == EINTR) {
        continue;
      } else if (n < 0 && errno == EAGAIN) {
        // The pipe is full: the rest stays in pending_ for the next call.
        break;
      } else {  // the child closed its input: the rest is lost, as at a terminal
        pending_.clear();
      }
    }
    if (input_ >= 0 && pending_.empty() && closeWhenWritten_) closeFd(input_);
  };
  write();
  if (wait.count() == 0) return;
  pollfd fds[2];
  nfds_t n = 0;
  // Room is polled for only with text pending; an empty pipe is always writable and would turn the
  // callers' loops into busy ones.
  if (input_ >= 0 && !pending_.empty()) fds[n++] = {input_, POLLOUT, 0};
  if (pidFd_ >= 0 && !waitStatus_) fds[n++] = {pidFd_, POLLIN, 0};
  if (pidFd_ < 0) wait = std::min(wait, kTick);
  poll(fds, n, int(wait.count()));
  write();
}

bool Child::reap(int options) {
  if (waitStatus_) return true;
  int status = 0;
  pid_t r;
  do r = waitpid(pid_, &status, options);
  while (r < 0 && errno == EINTR);
  // An error is stored as -1, which no real status equals, so that callers stop waiting; 0 from
  // WNOHANG means still running and stores nothing.
  if (r == pid_ || r < 0) waitStatus_ = r == pid_ ? status : -1;
  return waitStatus_.has_value();
}

std::string Child::out() const {
  return readAll(outFd_);
}

std::string Child::err() const {
  return readAll(errFd_);
}

bool Child::waitForOutput(const std::string& text, size_t skip, milliseconds timeout) {
  const auto until = Clock::now() + timeout;
  for (;;) {
    // Taken before the output is read: what the child printed just before its end is then still
    // found in this last round.
    const bool over = ended() || Clock::now() >= until;
    std::string o = out();
    if (o.size() > skip && o.find(text, skip) != std::string::npos) return true;
    if (over) return false;
    pump(kTick);
  }
}

namespace {

// Whether /proc/locks holds a request of pid, waiting, on the inode.
bool lockWaiter(pid_t pid, ino_t inode) {
  std::istringstream locks(readFile("/proc/locks"));
  char owner[32], file[32];
  // The spaces and the colon make whole numbers match: pid 23 is not found in " 123 ", nor inode
  // 456 in ":1456 ".
  snprintf(owner, sizeof owner, " %d ", static_cast<int>(pid));
  snprintf(file, sizeof file, ":%llu ", static_cast<unsigned long long>(inode));
  for (std::string line; std::getline(locks, line);) {
    if (line.find(" -> ") != std::string::npos && line.find(owner) != std::string::npos &&
        line.find(file) != std::string::npos)
      return true;
  }
  return false;
}

}  // namespace

bool Child::waitUntilBlockedOnLock(const std::filesystem::path& file, milliseconds timeout) {
  struct stat st;
  if (stat(file.c_str(), &st) != 0) return false;
  const auto until = Clock::now() + timeout;
  for (;;) {
    if (lockWaiter(pid_, st.st_ino)) return true;
    if (ended() || Clock::now() >= until) return false;
    // Keeps typed input flowing, which the child may need before it gets to the lock.
    pump(kTick);
  }
}

void Child::signal(int sig) {
  if (pid_ > 0 && !waitStatus_) kill(ownGroup_ ? -pid_ : pid_, sig);
}

bool Child::ended() {
  return reap(WNOHANG);
}

// Input ends first, since a child that reads to the end would otherwise run into the limit. The
// limit counts from this call, not from the start.
ChildResult Child::finish() {
  ChildResult result;
  closeInput();
  const auto until = Clock::now() + timeLimit_;
  while (!reap(WNOHANG)) {
    const auto left = std::chrono::duration_cast<milliseconds>(until - Clock::now());
    if (left.count() <= 0) {
      kill(ownGroup_ ? -pid_ : pid_, SIGKILL);
      reap(0);
      result.timedOut = true;
      break;
    }
    // The child's end wakes the poll early through the pidfd; the cap keeps a long limit within
    // poll's int.
    pump(std::min(left, milliseconds(1000)));
  }
  // What the group started and left behind goes with it.
  if (ownGroup_) kill(-pid_, SIGKILL);
  // Set on both ways out of the loop: reap() returned true, or the blocking reap(0) came back
  // after the kill.
  const int status = *waitStatus_;
  if (status >= 0 && WIFEXITED(status)) {
    result.status = WEXITSTATUS(status);
  } else if (status >= 0 && WIFSIGNALED(status)) {
    result.signalled = true;
    // As a shell reports it: SIGKILL, 9, gives 137, also after a timeout. With a stored -1 neither
    // branch runs and status stays -1.
    result.status = 128 + WTERMSIG(status);
  }
  result.out = out();
  result.err = err();
  closeFd(input_);
  return result;
}

ChildResult runChild(const ChildRun& run) {
  return Child(run).finish();
}
