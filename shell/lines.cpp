// The prompt's line input: plain lines from a pipe or file, line editing
// when both ends are a terminal.
#include "shell/lines.h"

#include <cstdio>
#include <cstring>

#include "prompt/editor.h"
#include "runtime/vesk.h"

namespace {

const char Prompt[] = "\n>";
bool edited;

LineRead plainLine(char* buf) {
  std::fputs(Prompt, stdout);
  std::fflush(stdout);
  // Waiting first, so that Ctrl+C can end the wait; what was piped in is
  // read unchanged.
  if (vAwaitInput(stdin) != 0) return LineRead::Interrupted;
  return std::fgets(buf, LineMax + 1, stdin) ? LineRead::Line : LineRead::End;
}

// An edited line is handed out in pieces exactly as fgets would cut it,
// so that a long line behaves the same at a terminal and from a pipe.
std::string pending;

LineRead editedLine(char* buf) {
  if (pending.empty()) {
    std::fputs("\n", stdout);
    std::fflush(stdout);
    std::string line;
    EditRead r = editorRead(">", line);
    if (r == EditRead::Interrupted) return LineRead::Interrupted;
    if (r == EditRead::End) return LineRead::End;
    pending = line + '\n';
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
  return LineRead::Line;
}

}  // namespace

void linesOpen(std::function<std::vector<std::string>()> words) {
  edited = editorWanted();
  if (edited) editorOpen({"interp", "interp_history", std::move(words)});
}

bool linesEdited() { return edited; }

LineRead readLine(char* buf) { return edited ? editedLine(buf) : plainLine(buf); }
