// --help, -h and --version, answered alike by every program of the toolset.
#pragma once

// When argv[1] is --help or -h (the usage) or --version or -v ("NAME (vesk)
// VERSION"), on standard output so that it can be paged, and no file of
// that name exists, answers it and returns true: the caller then ends with
// status 0.
// A file of that name stays the program's argument, as ever.
bool answerInfoOption(int argc, char** argv, const char* name, const char* usage);

// The first line of usage ("usage: NAME ARGS"), on standard error: what a
// program prints when it is started without its argument.
void printUsageLine(const char* usage);
