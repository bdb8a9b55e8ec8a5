#include "crepl/child.h"

#include <signal.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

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

int runChild(const std::string& command) {
  fflush(stdout);
  childRunning.store(1);
  int status = std::system(command.c_str());
  childRunning.store(0);
  return status;
}
