// interp's vMain: start-up, batch mode and the interactive loop.
#include <signal.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cli/info_option.h"
#include "compiler/call_docs.h"
#include "compiler/compile.h"
#include "compiler/tokens.h"
#include "prompt/editor.h"
#include "runtime/vesk.h"
#include "shell/commands.h"
#include "shell/help.h"
#include "shell/lines.h"
#include "shell/number_input.h"
#include "shell/run.h"
#include "shell/words.h"
#include "vm/interrupt.h"
#include "vm/number_input.h"

namespace {

const char Usage[] =
    "usage: interp [FILE]\n"
    "  FILE        run the program in FILE and end: status 0, or 1 when it does\n"
    "              not compile or stops with an error (130 after Ctrl+C)\n"
    "  (none)      the prompt: each line is a program; run FILE, shell CMD,\n"
    "              exit, and at a terminal help, help NAME and blocks over\n"
    "              lines; Ctrl+C stops a run or drops the line, Ctrl+D ends\n"
    "  --help, -h  this text;  --version, -v  the version\n";
bool outputFailed;

// Ctrl+C stops the run at its next instruction, or the wait it is in; at
// the prompt the line reader sees the flag.
void onInterrupt(int) {
  vInterrupt();
  execInterrupt();
}

// SA_RESTART: a write or read that was under way goes on, and every wait
// polls the flag instead. In batch mode a second Ctrl+C ends the process at
// once, in case the first could not stop the program.
void catchInterrupt(bool batch) {
  struct sigaction sa {};
  sa.sa_handler = onInterrupt;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART | (batch ? SA_RESETHAND : 0);
  sigaction(SIGINT, &sa, nullptr);
}

// A write to standard output that failed (a full disk, a closed pipe) is
// reported once; the process then ends with status 1.
void checkOutput() {
  int e = std::fflush(stdout) == 0 ? EIO : errno;
  if (!std::ferror(stdout)) return;
  if (!outputFailed)
    std::fprintf(stderr, "interp: cannot write standard output: %s\n", std::strerror(e));
  outputFailed = true;
  std::clearerr(stdout);
}

[[noreturn]] void finish(int status) {
  checkOutput();
  std::exit(outputFailed && status != 130 ? 1 : status);
}

// Once, so that a long session can be saved in time.
void warnTokens() {
  static bool warned;
  int32_t used = tokenCount - 1;
  if (warned || used * 100 < TokenMaxCode * 95) return;
  warned = true;
  std::fprintf(stderr,
               "interp: %d of the %d token codes are left (every new name, number and text "
               "takes one); interp ends when they run out\n",
               TokenMaxCode - used, TokenMaxCode);
}

// One prompt line; the first matching form wins, case-sensitively.
void handleLine(std::string line) {
  if (!line.empty() && line.back() == '\n') line.pop_back();
  const char* text = line.c_str();
  if (line.starts_with(RunCommand)) {
    runFile(text + RunCommand.size());
  } else if (line == ExitCommand) {
    finish(0);
  } else if (line.starts_with(ShellCommand)) {
    std::fflush(stdout);  // keep our output ahead of the command's
    editorPasteWhole(false);
    if (std::system(text + ShellCommand.size())) {
      // a failing command is not the interpreter's error
    }
  } else if (!(linesEdited() && answerAtTerminal(line))) {
    runProgram(text, 0);
  }
}

}  // namespace

void vMain(VComArg* vCA) {
  int argc = vCA->args->argc;
  char** argv = vCA->args->argv;
  if (answerInfoOption(argc, argv, "interp", Usage)) finish(0);
  vMainArg = vCA;
  // A reader that has gone (interp big.vk | head -1) ends interp at its next
  // write, quietly, as it ends any filter; also when the caller ignored it.
  signal(SIGPIPE, SIG_DFL);
  catchInterrupt(argc > 1);
  compilerInit();
  runProgram("VWinMode_Xor=3", 0);
  if (argc > 1) {
    int failed = runFile(argv[1]);
    finish(vInterrupted() ? 130 : failed);
  }
  linesOpen(sessionWords, callHelp);  // Tab on a complete call: its arguments
  if (linesEdited()) numberReader = readNumberEdited;
  std::string line;
  for (;;) {
    LineRead r = readLine(line);
    if (r == LineRead::End) {
      // Ctrl+D: the shell's prompt then starts on a line of its own.
      editorPasteWhole(false);
      if (linesEdited()) std::fputs("\n", stdout);
      finish(0);
    }
    // A Ctrl+C between two reads (while the terminal turns it into a
    // signal) is not meant for the line typed after it.
    vInterruptClear();
    if (r == LineRead::Line) handleLine(line);
    vInterruptClear();
    checkOutput();
    warnTokens();
  }
}
