// The prompt's line input: plain lines from a pipe or file, line editing
// and blocks over several lines when both ends are a terminal.
#include "shell/lines.h"

#include <cstdio>
#include <cstring>

#include "prompt/editor.h"
#include "runtime/vesk.h"
#include "shell/blocks.h"
#include "shell/commands.h"

namespace {

const char Prompt[] = "\n>";
const char MorePrompt[] = ".";
bool edited;

LineRead plainLine(std::string& line) {
  static char buf[LineMax + 1];
  std::fputs(Prompt, stdout);
  std::fflush(stdout);
  // Waiting first, so that Ctrl+C can end the wait; what was piped in is
  // read unchanged.
  if (vAwaitInput(stdin) != 0) return LineRead::Interrupted;
  if (!std::fgets(buf, LineMax + 1, stdin)) return LineRead::End;
  line = buf;
  return LineRead::Line;
}

bool isCommand(const std::string& text) {
  return text.starts_with(RunCommand) || text.starts_with(ShellCommand);
}

// A line that leaves a block open is followed by more lines, each after
// the continuation prompt, until every block is closed; an empty line or
// Ctrl+C abandons them. Ctrl+D ends the input as ever.
LineRead moreLines(std::string& text) {
  while (leavesOpen(text)) {
    std::string more;
    EditRead r = editorRead(MorePrompt, more);
    if (r == EditRead::End) return LineRead::End;
    if (r == EditRead::Interrupted || more.empty()) return LineRead::Interrupted;
    text += "\n" + more;
  }
  return LineRead::Line;
}

// A single edited line is handed out in pieces exactly as fgets would cut
// it, so that a long line behaves the same at a terminal and from a pipe;
// a block of several lines is one program.
std::string pending;

LineRead editedLine(std::string& line) {
  if (pending.empty()) {
    editorPasteWhole(true);  // ahead of the prompt's own output
    std::fputs("\n", stdout);
    std::fflush(stdout);
    std::string text;
    EditRead r = editorRead(">", text);
    if (r == EditRead::Interrupted) return LineRead::Interrupted;
    if (r == EditRead::End) return LineRead::End;
    bool block = text.find('\n') != std::string::npos;
    if (!isCommand(text) && text.size() <= static_cast<size_t>(LineMax) && leavesOpen(text)) {
      LineRead more = moreLines(text);
      if (more != LineRead::Line) return more;
      block = true;
    }
    editorKeep(text);
    if (block) {
      line = text + '\n';
      return LineRead::Line;
    }
    pending = text + '\n';
  } else {
    std::fputs(Prompt, stdout);
    std::fflush(stdout);
  }
  size_t n = pending.find('\n');
  n = n == std::string::npos ? pending.size() : n + 1;
  if (n > static_cast<size_t>(LineMax)) n = LineMax;
  line = pending.substr(0, n);
  pending.erase(0, n);
  return LineRead::Line;
}

}  // namespace

void linesOpen(std::function<std::vector<std::string>()> words,
               std::function<std::string(const std::string&)> about) {
  edited = editorWanted();
  if (edited) editorOpen({"interp", "interp_history", std::move(words), std::move(about), true});
}

bool linesEdited() { return edited; }

LineRead readLine(std::string& line) { return edited ? editedLine(line) : plainLine(line); }
