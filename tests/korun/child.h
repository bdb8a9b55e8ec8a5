// Runs a built executable in a directory of its own and collects what it
// printed, for the korun, kox0 and crepl "run" tests.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

struct ChildResult {
  int status = -1;  // the exit status, or 128 plus the signal number
  std::string out;
  std::string err;
};

struct ChildRun {
  std::filesystem::path dir;        // the working directory
  std::vector<std::string> argv;    // argv[0] is the executable's path
  std::string pathPrefix;           // put in front of PATH when not empty
  std::string input;                // standard input
};

// Standard input, output and error go through files in ioDir.
ChildResult runChild(const ChildRun& run, const std::filesystem::path& ioDir);

std::string readText(const std::filesystem::path& path);
void writeText(const std::filesystem::path& path, const std::string& text);
