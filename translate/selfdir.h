// Where the running executable lies, and the environment that lets its
// children find their companions there: korun beside crepl, kox0 beside
// korun, and vesk1/vesk1.c beside both.
#pragma once

#include <string>

// The directory of the running executable, without a trailing '/'; empty
// when it cannot be found. argv0 is the fallback when /proc is missing.
std::string selfDir(const char* argv0);

// Appends the executable's directory to PATH (so that a program of the same
// name earlier on PATH still wins) and <dir>/vesk1 to C_INCLUDE_PATH (which
// gcc searches after -I./vesk1). Does nothing when the directory is unknown.
void prepareChildEnvironment(const char* argv0);
