// The editor where no terminal can exist (the web build): lines are never
// edited, so the prompt reads them plain.
#include "prompt/editor.h"

bool editorWanted() { return false; }

void editorOpen(const EditorSetup&) {}

EditRead editorRead(const char*, std::string&) { return EditRead::End; }

void editorKeep(const std::string&) {}

void editorPasteWhole(bool) {}
