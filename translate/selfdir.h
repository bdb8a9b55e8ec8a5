// Where the running executable lies, and the environment that lets its
// children find their companions there: korun beside crepl, kox0 beside
// korun, and vesk1.c in the library folder.
#pragma once

#include <string>

// The directory of the running executable, without a trailing '/'; empty
// when it cannot be found. argv0 is the fallback when /proc is missing.
std::string selfDir(const char* argv0);

// The folder that holds vesk1.c for the executables in dir: dir/vesk1 in
// the build tree, else the installed one, VESK_LIBRARY_FROM_BIN from dir
// (the install layout, top-level CMakeLists.txt). korun/cached.c chooses
// alike.
std::string libraryDir(const std::string& dir);

// Appends the executable's directory to PATH (so that a program of the same
// name earlier on PATH still wins) and its library folder to C_INCLUDE_PATH
// (which gcc searches after -I./vesk1). Does nothing when the directory is
// unknown.
void prepareChildEnvironment(const char* argv0);
