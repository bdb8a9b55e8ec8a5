// Where the running executable lies, and the environment that lets its
// children find their companions there: korun beside crepl, kox0 beside
// korun, and vesk1.c in the library folder.
#pragma once

#include <string>

// The directory of the running executable, without a trailing '/'; empty
// when it cannot be found. argv0 is the fallback when /proc is missing.
std::string selfDir(const char* argv0);

// Appends the executable's directory to PATH (so that a program of the same
// name earlier on PATH still wins) and the folder of vesk1.c to
// C_INCLUDE_PATH (which gcc searches after -I./vesk1): <dir>/vesk1 in the
// build tree, else the installed library folder. Does nothing when the
// directory is unknown.
void prepareChildEnvironment(const char* argv0);
