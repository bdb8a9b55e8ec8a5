#pragma once

#include <string>

// Normalises one typed line, writes it with the history into "tmp.c",
// appends it to "kox0hist.c" when it is a history line, then compiles and
// runs the program.
void runProgramLine(std::string line);
