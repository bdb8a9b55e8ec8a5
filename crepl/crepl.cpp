// crepl: every typed line becomes a C program around the runtime library,
// compiled by gcc and run. Lines that begin with ";" are kept in
// "kox0hist.c" and run again before every later such line.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "crepl/child.h"
#include "crepl/programline.h"
#include "translate/selfdir.h"

namespace {

// The line buffer holds 65,536 bytes: the line, the ";" that is appended
// and the terminating zero.
constexpr size_t kLineMax = 65534;

// Lines that start a shell command: the prefix is replaced.
struct ShellCommand {
  std::string_view prefix, replacement;
};

// Linux finds programs by exact name, so "RUN " runs korun as well.
constexpr ShellCommand kShellCommands[] = {
    {"shell ", ""},
    {"SHELL ", ""},
    {"run ", "korun "},
    {"RUN ", "korun "},
};

enum class Read { Line, TooLong, End };

Read readLine(std::string& line) {
  static char* buf = nullptr;
  static size_t cap = 0;
  ssize_t n = getline(&buf, &cap, stdin);
  if (n < 0) return Read::End;
  size_t len = strnlen(buf, static_cast<size_t>(n));
  if (len > 0 && buf[len - 1] == '\n') len--;
  if (len > kLineMax) return Read::TooLong;
  line.assign(buf, len);
  return Read::Line;
}

}  // namespace

int main(int, char** argv) {
  installInterruptHandler();
  prepareChildEnvironment(argv[0]);
  std::string line;
  while (true) {
    fputs("1ko>", stdout);
    fflush(stdout);
    Read r = readLine(line);
    if (r == Read::End) return 0;
    if (r == Read::TooLong) {
      fprintf(stderr, "line too long : at most %zu characters\n", kLineMax);
      continue;
    }
    if (line.empty()) continue;
    if (line == "exit" || line == "EXIT") return 0;

    bool ran = false;
    for (const ShellCommand& cmd : kShellCommands) {
      if (std::string_view(line).starts_with(cmd.prefix)) {
        runChild(std::string(cmd.replacement) + line.substr(cmd.prefix.size()));
        ran = true;
        break;
      }
    }
    if (!ran) runProgramLine(line);
    putchar('\n');
  }
}
