// What the prompt answers at a terminal besides programs: help, and how to
// leave for a line that looks like a wish to.
#pragma once

#include <string>

// "help" or "help NAME": prints the help and returns true. A line such as
// "quit" or "Exit": says on standard error how to leave and returns true.
// Else false: the line is a program as ever.
bool answerAtTerminal(const std::string& line);
