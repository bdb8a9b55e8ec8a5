// Children run through the shell. While one runs, Ctrl+C (SIGINT, sent to
// the whole foreground process group) ends the child but not crepl; at the
// prompt it ends crepl as the default action does.
#pragma once

#include <string>

void installInterruptHandler();

// Runs the command with system() and waits for it; returns system()'s status.
int runChild(const std::string& command);
