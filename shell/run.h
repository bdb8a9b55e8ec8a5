// Running one program text, and reading a source file into a text.
#pragma once

// Compiles and runs text. Returns 0 when it compiled and ran to OpEnd, 1
// when it did not compile (or text is null) or stopped with a runtime
// error. When freeText is nonzero a non-null text is released with free()
// right after compiling.
int runProgram(const char* text, int freeText);

// Reads and runs the file, as runProgram(readFile(path), 1) does, with a
// first line that starts with "#!" skipped (a script's); its compile
// errors are followed by hints that name the file and line.
int runFile(const char* path);

// The whole file, zero-terminated, as a heap text the caller frees; at most
// ReadFileMax bytes of it. Null, after a one-line message, when it cannot
// be opened, read or held in memory.
char* readFile(const char* path);

constexpr int ReadFileMax = 999999;
