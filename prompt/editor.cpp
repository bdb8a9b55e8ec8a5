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
#include <cstdlib>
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
  std::function<std::string(const std::string&)> about;
  bool blocks = false;
  bool pasteWhole = false;  // the terminal marks pasted text
} ed;

// The terminal's bracketed paste: pasted text comes between ESC [200~ and
// ESC [201~, so that its line breaks are not taken as Enter.
void setPasteWhole(bool on) {
  if (!ed.blocks || ed.pasteWhole == on) return;
  ed.pasteWhole = on;
  std::fputs(on ? "\033[?2004h" : "\033[?2004l", ed.out);
  std::fflush(ed.out);
}

void plainPasteAtExit() { setPasteWhole(false); }

// ESC [200~: everything up to ESC [201~ goes into the line as it came,
// each CR or CR LF a line break; a paste that ends in a line break is
// entered at once.
unsigned char pasteText(EditLine* el, int) {
  const std::string end = "\033[201~";
  std::string text;
  char c;
  while (!text.ends_with(end) && el_getc(el, &c) == 1) text += c;
  if (text.ends_with(end)) text.resize(text.size() - end.size());
  std::string lines;
  for (size_t i = 0; i < text.size(); i++) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    lines += text[i] == '\r' ? '\n' : text[i];
  }
  bool enter = !lines.empty() && lines.back() == '\n';
  if (enter) lines.pop_back();
  if (!lines.empty()) el_insertstr(el, lines.c_str());
  if (enter) el_push(el, "\n");
  return CC_REFRESH;
}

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
  std::string before(li->buffer, li->cursor);
  Completion c = complete(before, ed.words());
  std::string shown;
  for (const std::string& w : c.choices) shown += (shown.empty() ? "" : "  ") + w;
  if (!shown.empty()) shown += "\n";
  if (ed.about) shown += ed.about(wordBefore(before + c.insert));
  if (!c.insert.empty()) el_insertstr(el, c.insert.c_str());
  if (shown.empty()) return c.insert.empty() ? CC_REFRESH_BEEP : CC_REFRESH;
  std::fputs(("\n" + shown).c_str(), ed.out);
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
  ed.about = setup.about;
  ed.blocks = setup.blocks;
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
  if (ed.blocks) {
    el_set(el, EL_ADDFN, "vesk-paste", "take pasted text whole", pasteText);
    el_set(el, EL_BIND, "\033[200~", "vesk-paste", nullptr);
    std::atexit(plainPasteAtExit);
  }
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
  if (!ed.blocks) editorKeep(line);
  return EditRead::Line;
}

void editorKeep(const std::string& text) {
  if (text.empty()) return;
  HistEvent ev;
  history(ed.hist, &ev, H_ENTER, text.c_str());
  saveHistory();
}

void editorPasteWhole(bool on) { setPasteWhole(on); }
