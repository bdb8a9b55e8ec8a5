/*
 * Runs crepl as a child process: the constructor forks it with a pipe as its input and two files
 * for its output and errors, type() feeds the pipe, and waitForOutput() polls the output file.
 * finish() closes the pipe, waits for the end and collects both files. input_ and pid_ become -1
 * once closed or reaped, and the destructor goes by them to clean up what is left.
 */
#include "session.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace fs = std::filesystem;

TempDir::TempDir() {
  std::string pattern = (fs::temp_directory_path() / "crepl-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  fs::remove_all(path, ec);
}

std::string readFile(const fs::path& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

void writeFile(const fs::path& path, const std::string& text) {
  std::ofstream f(path, std::ios::binary);
  f << text;
}

Session::Session(const fs::path& dir, const std::string& pathPrefix)
    : outFile_(dir.parent_path() / (dir.filename().string() + ".out")),
      errFile_(dir.parent_path() / (dir.filename().string() + ".err")) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) throw std::runtime_error("pipe failed");
  const char* inherited = getenv("PATH") ? getenv("PATH") : "/usr/bin:/bin";
  std::string path = pathPrefix.empty() ? inherited : pathPrefix + ":" + inherited;
  pid_ = fork();
  if (pid_ == 0) {
    setpgid(0, 0);
    // An ignored signal and a blocked mask both survive exec, and either would keep Ctrl+C from
    // crepl.
    signal(SIGINT, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    int out = open(outFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(errFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || err < 0 || chdir(dir.c_str()) != 0) _exit(127);
    dup2(pipeFds[0], 0);
    dup2(out, 1);
    dup2(err, 2);
    close(pipeFds[0]);
    // With its own copy of the write end open, crepl would never see the end of its input.
    close(pipeFds[1]);
    setenv("PATH", path.c_str(), 1);
    execl(CREPL_EXE, CREPL_EXE, static_cast<char*>(nullptr));
    _exit(127);
  }
  // Both sides set the group, so that it exists before interrupt() can run.
  setpgid(pid_, pid_);
  close(pipeFds[0]);
  input_ = pipeFds[1];
  // A crepl that has ended must not kill the test with SIGPIPE.
  signal(SIGPIPE, SIG_IGN);
}

Session::~Session() {
  if (pid_ > 0) {
    // The negative number addresses the process group, so commands crepl has started there are
    // killed too.
    kill(-pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (input_ >= 0) close(input_);
  std::error_code ec;
  fs::remove(outFile_, ec);
  fs::remove(errFile_, ec);
}

void Session::type(const std::string& text) {
  // A write may take less than it is given, so the rest goes out in further rounds.
  for (size_t done = 0; done < text.size();) {
    ssize_t n = write(input_, text.data() + done, text.size() - done);
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

void Session::closeInput() {
  if (input_ >= 0) close(input_);
  input_ = -1;
}

std::string Session::out() const {
  return readFile(outFile_);
}

bool Session::waitForOutput(const std::string& text, size_t skip, std::chrono::seconds timeout) {
  auto until = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < until) {
    std::string o = out();
    // Text before skip is not searched, so output already seen cannot satisfy a later wait.
    if (o.size() > skip && o.find(text, skip) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

void Session::interrupt() {
  kill(-pid_, SIGINT);
}

SessionEnd Session::finish() {
  closeInput();
  int status = 0;
  waitpid(pid_, &status, 0);
  // The system may now give this number to another process, so the destructor must not signal it.
  pid_ = -1;
  SessionEnd end;
  end.signalled = WIFSIGNALED(status);
  end.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  end.out = readFile(outFile_);
  end.err = readFile(errFile_);
  return end;
}

SessionEnd runSession(const fs::path& dir, const std::string& input,
                      const std::string& pathPrefix) {
  Session s(dir, pathPrefix);
  s.type(input);
  return s.finish();
}
