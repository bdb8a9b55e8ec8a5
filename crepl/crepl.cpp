// crepl: every typed line becomes a C program around the runtime library,
// compiled by gcc and run. Lines that begin with ";" are kept in
// "kox0hist.c" and run again before every later such line.
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "cli/info_option.h"
#include "crepl/child.h"
#include "crepl/programline.h"
#include "prompt/editor.h"
#include "translate/selfdir.h"

namespace {

// The line buffer holds 65,536 bytes: the line, the ";" that is appended
// and the terminating zero.
constexpr size_t kLineMax = 65534;

constexpr const char* kPrompt = "1ko>";

constexpr const char* kUsage =
    "usage: crepl\n"
    "  Each line typed at the prompt 1ko> becomes a C program around vesk1.c,\n"
    "  built by gcc and run, in the current folder (tmp.c, tmp.exe, kox0hist.c).\n"
    "  A line that begins with \";\" is kept in kox0hist.c and runs after the\n"
    "  lines kept before it. exit (or Ctrl+D) ends; shell CMD runs CMD; run FILE\n"
    "  runs korun FILE.\n"
    "  --help, -h  this text;  --version, -v  the version\n";

// Lines that start a command: the rest is a command for the shell, or the
// one argument of a program.
struct ShellCommand {
  std::string_view prefix;
  const char* program;  // null: the rest goes to the shell
};

// Linux finds programs by exact name, so "RUN " runs korun as well.
constexpr ShellCommand kShellCommands[] = {
    {"shell ", nullptr},
    {"SHELL ", nullptr},
    {"run ", "korun"},
    {"RUN ", "korun"},
};

enum class Read { Line, TooLong, Dropped, End };

Read plainLine(std::string& line) {
  fputs(kPrompt, stdout);
  fflush(stdout);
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

// At a terminal: Ctrl+C at the prompt drops the line being typed, as at
// interp's prompt, and Ctrl+D ends the line first.
Read editedLine(std::string& line) {
  EditRead r = editorRead(kPrompt, line);
  if (r == EditRead::Interrupted) return Read::Dropped;
  if (r != EditRead::Line) {
    fputs("\n", stdout);
    return Read::End;
  }
  return line.size() > kLineMax ? Read::TooLong : Read::Line;
}

}  // namespace

int main(int argc, char** argv) {
  if (answerInfoOption(argc, argv, "crepl", kUsage)) return 0;
  installInterruptHandler();
  prepareChildEnvironment(argv[0]);
  const bool edited = editorWanted();
  if (edited) editorOpen({"crepl", "crepl_history", {}});
  std::string line;
  while (true) {
    Read r = edited ? editedLine(line) : plainLine(line);
    if (r == Read::End) return 0;
    if (r == Read::Dropped) continue;
    if (r == Read::TooLong) {
      fprintf(stderr, "line too long : at most %zu characters\n", kLineMax);
      continue;
    }
    if (line.empty()) continue;
    if (line == "exit" || line == "EXIT") return 0;

    // A program's end is told for program lines, and a signal's for korun's
    // runs: korun's own failures end with status 1 after their own message.
    // A shell command's status is the user's own business.
    const ShellCommand* command = nullptr;
    for (const ShellCommand& cmd : kShellCommands) {
      if (std::string_view(line).starts_with(cmd.prefix)) {
        command = &cmd;
        break;
      }
    }
    int status = 0;
    if (command) {
      std::string rest = line.substr(command->prefix.size());
      if (command->program) {
        status = runProgram({command->program, rest});
        if (WIFEXITED(status)) status = 0;
      } else {
        runChild(rest);
      }
    } else {
      status = runProgramLine(line);
    }
    putchar('\n');
    fflush(stdout);
    reportEnd(status);
  }
}
