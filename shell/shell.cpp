// interp's vMain: start-up, batch mode and the interactive loop.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "compiler/compile.h"
#include "runtime/vesk.h"
#include "shell/lines.h"
#include "shell/run.h"

namespace {

char line[LineMax + 1];

// One prompt line; the first matching form wins, case-sensitively.
void handleLine(char* text) {
  size_t n = std::strlen(text);
  if (n > 0 && text[n - 1] == '\n') text[n - 1] = 0;
  if (std::strncmp(text, "run ", 4) == 0) {
    runProgram(readFile(text + 4), 1);
  } else if (std::strcmp(text, "exit") == 0) {
    std::exit(0);
  } else if (std::strncmp(text, "shell ", 6) == 0) {
    std::fflush(stdout);  // keep our output ahead of the command's
    if (std::system(text + 6)) {
      // a failing command is not the interpreter's error
    }
  } else {
    runProgram(text, 0);
  }
}

}  // namespace

void vMain(VComArg* vCA) {
  vMainArg = vCA;
  compilerInit();
  runProgram("VWinMode_Xor=3", 0);
  if (vCA->args->argc > 1) std::exit(runProgram(readFile(vCA->args->argv[1]), 1));
  // The end of the input ends the process as "exit" does.
  while (readLine(line)) handleLine(line);
  std::exit(0);
}
