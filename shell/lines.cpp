// The prompt's line input: plain lines from a pipe or file, line editing
// when both ends are a terminal.
#include "shell/lines.h"

#if !defined(VESK_NO_EDITOR)
#include <editline/readline.h>
#include <unistd.h>
#endif

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const char Prompt[] = "\n>";

bool plainLine(char* buf) {
  std::fputs(Prompt, stdout);
  std::fflush(stdout);
  return std::fgets(buf, LineMax + 1, stdin) != nullptr;
}

#if !defined(VESK_NO_EDITOR)
// An edited line is handed out in pieces exactly as fgets would cut it,
// so that a long line behaves the same at a terminal and from a pipe.
std::string pending;

bool editedLine(char* buf) {
  if (pending.empty()) {
    std::fputs("\n", stdout);
    std::fflush(stdout);
    char* line = readline(">");
    if (!line) return false;
    if (*line) add_history(line);
    pending = line;
    pending += '\n';
    std::free(line);
  } else {
    std::fputs(Prompt, stdout);
    std::fflush(stdout);
  }
  size_t n = pending.find('\n');
  n = n == std::string::npos ? pending.size() : n + 1;
  if (n > static_cast<size_t>(LineMax)) n = LineMax;
  std::memcpy(buf, pending.data(), n);
  buf[n] = 0;
  pending.erase(0, n);
  return true;
}

bool useEditing() {
  static const bool tty = [] {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return false;
    std::setlocale(LC_ALL, "");  // or the editor drops UTF-8 bytes
    return true;
  }();
  return tty;
}
#else
bool useEditing() { return false; }
bool editedLine(char*) { return false; }
#endif

}  // namespace

bool readLine(char* buf) { return useEditing() ? editedLine(buf) : plainLine(buf); }
