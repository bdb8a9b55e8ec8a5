/*
 * Runs one executable to its end with its standard streams redirected to files in ioDir. The input
 * file is written before the fork, because the child opens it for reading. The output files are
 * read back only after the wait.
 */
#include "child.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

std::string readText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void writeText(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

ChildResult runChild(const ChildRun& run, const fs::path& ioDir) {
  const fs::path in = ioDir / "stdin", out = ioDir / "stdout", err = ioDir / "stderr";
  writeText(in, run.input);
  std::vector<char*> argv;
  for (const std::string& a : run.argv) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  pid_t pid = fork();
  if (pid == 0) {
    if (!run.pathPrefix.empty()) {
      const char* path = getenv("PATH");
      setenv("PATH", (run.pathPrefix + ":" + (path ? path : "/usr/bin:/bin")).c_str(), 1);
    }
    int fdIn = open(in.c_str(), O_RDONLY);
    int fdOut = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int fdErr = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The opens come before chdir, so a relative ioDir still means the caller's directory. Status
    // 120 stands for a failed setup, 121 for a failed execv.
    if (fdIn < 0 || fdOut < 0 || fdErr < 0 || chdir(run.dir.c_str()) != 0) _exit(120);
    dup2(fdIn, 0);
    dup2(fdOut, 1);
    dup2(fdErr, 2);
    execv(argv[0], argv.data());
    _exit(121);
  }
  ChildResult result;
  int status = 0;
  // After a failed fork or wait the status stays -1, which no exit status can be.
  if (pid > 0 && waitpid(pid, &status, 0) == pid) {
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  result.out = readText(out);
  result.err = readText(err);
  return result;
}
