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
  // What is shown under the line when Tab leaves a complete word in front
  // of the cursor (lines ending in a line feed), or empty; may be unset.
  std::function<std::string(const std::string&)> about = nullptr;
  // Blocks of several lines: text pasted at the terminal comes as one
  // entry, line breaks and all, and the program enters its history itself
  // (editorKeep) instead of editorRead entering every line.
  bool blocks = false;
};

// Sets the editor up and loads the history file. Called once, before the
// first editorRead.
void editorOpen(const EditorSetup& setup);

enum class EditRead { Line, Interrupted, End };

// Shows prompt and reads one line into line, without its line feed (with
// blocks, a pasted text or a recalled block is one line that holds line
// breaks). A line that is not empty goes into the history, and the history
// file is saved, unless the setup has blocks.
// Interrupted: Ctrl+C dropped the line, or a SIGINT from elsewhere ended
// the read. End: Ctrl+D on an empty line, or the end of the input.
EditRead editorRead(const char* prompt, std::string& line);

// With blocks: enters text (which may hold line breaks) into the history
// as one entry that recalls as it was typed, and saves the history file.
void editorKeep(const std::string& text);

// With blocks: on, the terminal marks pasted text so that editorRead takes
// it whole; off gives the terminal back its ordinary paste, before another
// program uses it, and is set at the exit.
void editorPasteWhole(bool on);
