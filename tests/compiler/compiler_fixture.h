// Shared set-up of the compiler's tests: the fixed tokens, running a
// compilation with its output captured, and running code in a child.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "compiler/compile.h"
#include "compiler/tokens.h"
#include "vm/disasm.h"
#include "vm/ic.h"

// Interns the fixed token list once per process, as the shell does.
inline void initTokens() {
  static const bool done = [] {
    std::free(lexer(fixedTokenList));
    tokenStr[0] = const_cast<char*>("");
    return true;
  }();
  (void)done;
}

struct Compiled {
  int rc;
  std::string out;      // what the compiler printed
  std::string listing;  // the ic after a successful compilation
};

inline Compiled compileText(const char* text) {
  initTokens();
  testing::internal::CaptureStdout();
  int rc = compile(text);
  std::string out = testing::internal::GetCapturedStdout();
  return {rc, out, rc == 0 ? disasm(icBuf, icCount) : ""};
}

struct ChildResult {
  int status;  // exit code, or -1 when the child did not exit
  std::string out;
};

// Runs fn in a forked child with standard output into a pipe; a child that
// returns from fn exits 0.
inline ChildResult inChild(const std::function<void()>& fn) {
  std::fflush(stdout);
  int fds[2];
  if (pipe(fds) != 0) return {-1, ""};
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    dup2(fds[1], 1);
    fn();
    std::fflush(stdout);
    _exit(0);
  }
  close(fds[1]);
  std::string out;
  char buf[4096];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, n);
  close(fds[0]);
  int st = 0;
  waitpid(pid, &st, 0);
  return {WIFEXITED(st) ? WEXITSTATUS(st) : -1, out};
}
