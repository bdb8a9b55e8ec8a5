// Children run through the shell, or directly when their end is told. While
// one runs, Ctrl+C (SIGINT, sent to the whole foreground process group) ends
// the child but not crepl; at the prompt a SIGINT ends crepl as the default
// action does (at a terminal the editor takes Ctrl+C as a key that drops the
// line instead).
#pragma once

#include <string>
#include <vector>

void installInterruptHandler();

// Runs the command with system() and waits for it; returns system()'s status.
int runChild(const std::string& command);

// Runs the program (looked up on PATH) with those arguments, without a
// shell, and waits for it; returns its wait status, -1 when it did not start.
int runProgram(const std::vector<std::string>& argv);

// For a status of runChild that did not end well, one line on standard
// error: "the program stopped: segmentation fault (signal 11)", "... exit
// status 3". Ctrl+C, which the user sent, and a clean end say nothing.
void reportEnd(int status);
