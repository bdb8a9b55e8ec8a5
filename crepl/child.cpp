#include "crepl/child.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// 1 exactly while a child runs; read by the signal handler.
std::atomic<int> childRunning{0};
static_assert(std::atomic<int>::is_always_lock_free);

// system() itself ignores SIGINT while it waits; this handler covers the
// moments around that call, and makes the prompt's default explicit.
void onInterrupt(int sig) {
  if (childRunning.load()) return;
  signal(sig, SIG_DFL);
  raise(sig);
}

}  // namespace

void installInterruptHandler() {
  struct sigaction sa {};
  sa.sa_handler = onInterrupt;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(SIGINT, &sa, nullptr);
}

int runProgram(const std::vector<std::string>& argv) {
  fflush(stdout);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  // As system() does: Ctrl+\ ends the child, not crepl, which the handler
  // above covers for Ctrl+C; the child gets the default actions.
  struct sigaction ignore {
  }, oldQuit{};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGQUIT, &ignore, &oldQuit);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGQUIT);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
  childRunning.store(1);
  pid_t pid;
  int status = -1;
  int err = posix_spawnp(&pid, args[0], nullptr, &attr, args.data(), environ);
  if (err == 0) {
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  } else {
    fprintf(stderr, "cannot run %s: %s\n", args[0], strerror(err));
  }
  childRunning.store(0);
  posix_spawnattr_destroy(&attr);
  sigaction(SIGQUIT, &oldQuit, nullptr);
  return status;
}

int runChild(const std::string& command) {
  fflush(stdout);
  childRunning.store(1);
  int status = std::system(command.c_str());
  childRunning.store(0);
  return status;
}

void reportEnd(int status) {
  if (status == -1 || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) return;
  if (WIFSIGNALED(status)) {
    const int sig = WTERMSIG(status);
    if (sig == SIGINT) return;
    const char* name = strsignal(sig);
    std::string said = name ? name : "signal";
    if (!said.empty())
      said[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(said[0])));
    fprintf(stderr, "the program stopped: %s (signal %d)\n", said.c_str(), sig);
  } else if (WIFEXITED(status)) {
    fprintf(stderr, "the program stopped: exit status %d\n", WEXITSTATUS(status));
  }
}
