// Line editing at a terminal, shared by interp and crepl: emacs keys and
// arrow keys, history recall and search (Ctrl+R), a history file kept
// across sessions, Ctrl+C dropping the line being typed, Tab completion.
#pragma once

#include <functional>
#include <string>
#include <vector>

// True when standard input and output are both terminals: only then are
// lines edited. Anything else is read as plain lines by the program.
bool editorWanted();

struct EditorSetup {
  const char* program;      // the program's name, for its messages
  const char* historyName;  // the history file's name in the state folder
  // The words that Tab completes, asked at every Tab; empty: Tab is typed.
  std::function<std::vector<std::string>()> words;
};

// Sets the editor up and loads the history file. Called once, before the
// first editorRead.
void editorOpen(const EditorSetup& setup);

enum class EditRead { Line, Interrupted, End };

// Shows prompt and reads one line into line, without its line feed. A line
// that is not empty goes into the history, and the history file is saved.
// Interrupted: Ctrl+C dropped the line, or a SIGINT from elsewhere ended
// the read. End: Ctrl+D on an empty line, or the end of the input.
EditRead editorRead(const char* prompt, std::string& line);
