#pragma once

#include <string>

// Normalises one typed line, writes it with the history into "tmp.c",
// appends it to "kox0hist.c" when it is a history line, then compiles and
// runs the program: its status as runChild gives it, or 0 when none ran.
// Refuses, with one line on standard error, when one of the fixed files is
// the user's own or a link (translate/workfiles.h).
int runProgramLine(std::string line);
