// The terminal line editor on libedit's own interface. The terminal's
// interrupt character is turned off while a line is edited (the editor's
// "-isig" mode), so Ctrl+C reaches the editor as a key and drops the line
// instead of signalling; while a program runs the terminal is as before.
#include "prompt/editor.h"

#include <histedit.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>

#include "prompt/complete.h"
#include "prompt/history_file.h"

namespace {

constexpr int HistoryLines = 1000;

struct Editor {
  EditLine* el = nullptr;
  FILE* out = nullptr;  // the terminal, for the editor's own writes
  History* hist = nullptr;
  const char* program = "";
  std::string historyFile;
  bool saveReported = false;
  const char* prompt = "";
  bool dropped = false;  // Ctrl+C ended the line being read
  std::function<std::vector<std::string>()> words;
} ed;

const char* showPrompt(EditLine*) { return ed.prompt; }

// While it reads, the editor's signal handlers are in place, and they are
// installed without SA_RESTART: its writes to the terminal go through here,
// so that one a Ctrl+C interrupts is written again instead of failing (a
// failed write on standard output would end the session with status 1).
ssize_t writeTerminal(void*, const char* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    ssize_t n = write(STDOUT_FILENO, data + done, size - done);
    if (n < 0 && errno != EINTR) return done ? static_cast<ssize_t>(done) : -1;
    if (n > 0) done += static_cast<size_t>(n);
  }
  return static_cast<ssize_t>(size);
}

// Ctrl+C: "^C" at the end of the line, then the line ends as Enter ends it
// (so the terminal shows it whole) and is dropped.
unsigned char dropLine(EditLine* el, int) {
  const LineInfo* li = el_line(el);
  el_cursor(el, static_cast<int>(li->lastchar - li->cursor));
  el_insertstr(el, "^C");
  ed.dropped = true;
  el_push(el, "\n");
  return CC_REFRESH;
}

// Ctrl+Z, which the terminal no longer turns into a signal while a line is
// edited: the editor's own signal handling puts the terminal back before
// the stop and resumes editing after it.
unsigned char suspend(EditLine*, int) {
  kill(0, SIGTSTP);
  return CC_REDISPLAY;
}

unsigned char completeWord(EditLine* el, int) {
  const LineInfo* li = el_line(el);
  Completion c = complete(std::string(li->buffer, li->cursor), ed.words());
  if (!c.insert.empty()) {
    el_insertstr(el, c.insert.c_str());
    return CC_REFRESH;
  }
  if (c.choices.empty()) return CC_REFRESH_BEEP;
  std::string list;
  for (const std::string& w : c.choices) list += (list.empty() ? "\n" : "  ") + w;
  std::fputs((list + "\n").c_str(), ed.out);
  return CC_REDISPLAY;
}

// Written aside and renamed, so that a session that ends at any moment
// leaves the old file or the new one, never half of one.
void saveHistory() {
  if (ed.historyFile.empty()) return;
  HistEvent ev;
  std::string aside = ed.historyFile + "." + std::to_string(getpid()) + ".tmp";
  bool saved = makeParentFolders(ed.historyFile) &&
               history(ed.hist, &ev, H_SAVE, aside.c_str()) >= 0 &&
               std::rename(aside.c_str(), ed.historyFile.c_str()) == 0;
  if (saved || ed.saveReported) return;
  int e = errno;
  std::remove(aside.c_str());
  ed.saveReported = true;
  std::fprintf(stderr, "%s: cannot keep the history in %s: %s\n", ed.program,
               ed.historyFile.c_str(), std::strerror(e));
}

}  // namespace

bool editorWanted() { return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO); }

void editorOpen(const EditorSetup& setup) {
  std::setlocale(LC_CTYPE, "");  // or the editor drops UTF-8 bytes
  ed.program = setup.program;
  ed.words = setup.words;
  ed.hist = history_init();
  HistEvent ev;
  history(ed.hist, &ev, H_SETSIZE, HistoryLines);
  history(ed.hist, &ev, H_SETUNIQUE, 1);
  ed.historyFile = historyPath(setup.historyName);
  if (!ed.historyFile.empty()) history(ed.hist, &ev, H_LOAD, ed.historyFile.c_str());

  ed.out = fopencookie(nullptr, "w", {nullptr, writeTerminal, nullptr, nullptr});
  if (!ed.out) ed.out = stdout;
  EditLine* el = ed.el =
      el_init_fd(setup.program, stdin, ed.out, stderr, STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO);
  el_set(el, EL_EDITOR, "emacs");
  el_set(el, EL_SIGNAL, 1);
  el_set(el, EL_PROMPT, showPrompt);
  el_set(el, EL_HIST, history, ed.hist);
  el_set(el, EL_SETTY, "-d", "-isig", nullptr);
  el_set(el, EL_ADDFN, "vesk-drop-line", "drop the line", dropLine);
  el_set(el, EL_BIND, "^C", "vesk-drop-line", nullptr);
  el_set(el, EL_ADDFN, "vesk-suspend", "suspend", suspend);
  el_set(el, EL_BIND, "^Z", "vesk-suspend", nullptr);
  el_set(el, EL_BIND, "^R", "em-inc-search-prev", nullptr);
  if (ed.words) {
    el_set(el, EL_ADDFN, "vesk-complete", "complete the word", completeWord);
    el_set(el, EL_BIND, "^I", "vesk-complete", nullptr);
  }
}

EditRead editorRead(const char* prompt, std::string& line) {
  ed.prompt = prompt;
  ed.dropped = false;
  int n = 0;
  errno = 0;
  const char* got = el_gets(ed.el, &n);
  // A signal from elsewhere (kill -INT) ends the read with EINTR; the
  // editor has put the terminal back for the program's handler.
  if (!got && n < 0 && errno == EINTR) return EditRead::Interrupted;
  if (!got || n <= 0) return EditRead::End;
  if (ed.dropped) return EditRead::Interrupted;
  line.assign(got, static_cast<size_t>(n));
  if (!line.empty() && line.back() == '\n') line.pop_back();
  if (!line.empty()) {
    HistEvent ev;
    history(ed.hist, &ev, H_ENTER, line.c_str());
    saveHistory();
  }
  return EditRead::Line;
}
