// The program runner and the file reader.
#include "shell/run.h"

#include <cstdio>
#include <cstdlib>

#include "compiler/compile.h"
#include "compiler/hints.h"
#include "runtime/vesk.h"
#include "vm/exec.h"

int runProgram(const char* text, int freeText) {
  // Taken first, so that a program's printed time includes its compilation.
  int32_t startClock = vClockMs();
  if (!text) return 1;
  int failed = compile(text);
  if (freeText) std::free(const_cast<char*>(text));
  if (failed) return 1;
  int result = exec(startClock);
  // Also after a runtime error: what was drawn up to the error is shown.
  if (curWin) winRefresh(curWin);
  return result;
}

namespace {

// "#!/usr/bin/env interp" makes a file a script: its first line is blanked,
// so that every later line keeps its number.
char* skipScriptLine(char* text) {
  if (text && text[0] == '#' && text[1] == '!')
    for (char* p = text; *p && *p != '\n'; p++) *p = ' ';
  return text;
}

}  // namespace

int runFile(const char* path) {
  hintSource(path);
  int result = runProgram(skipScriptLine(readFile(path)), 1);
  hintSource(nullptr);
  return result;
}

char* readFile(const char* path) {
  std::FILE* f = std::fopen(path, "rb");
  if (!f) {
    std::printf("fopen error : %s\n", path);
    return nullptr;
  }
  char* buf = static_cast<char*>(std::malloc(ReadFileMax + 1));
  if (!buf) {
    std::fclose(f);
    std::printf("out of memory reading : %s\n", path);
    return nullptr;
  }
  size_t n = std::fread(buf, 1, ReadFileMax, f);
  bool failed = std::ferror(f);  // a directory opens, but does not read
  std::fclose(f);
  if (failed) {
    std::free(buf);
    std::printf("read error : %s\n", path);
    return nullptr;
  }
  if (n == ReadFileMax) std::printf("too large file : %s\n", path);
  buf[n] = 0;
  // Shrinking cannot fail in practice; the full block is as good a result.
  char* text = static_cast<char*>(std::realloc(buf, n + 1));
  return text ? text : buf;
}
