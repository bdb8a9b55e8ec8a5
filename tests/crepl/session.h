// crepl run in a directory of its own, in a process group of its own (as a
// terminal's foreground job), so that Ctrl+C reaches its children too.
#pragma once

#include <filesystem>
#include <string>

#include "tests/support/child.h"
#include "tests/support/files.h"

// pathPrefix, when not empty, is put in front of PATH.
inline ChildRun crepl(const std::filesystem::path& dir, const std::string& input = "",
                      const std::string& pathPrefix = "") {
  ChildRun run{.argv = {CREPL_EXE}, .input = input, .dir = dir, .ownGroup = true};
  if (!pathPrefix.empty()) run.env.push_back({"PATH", pathWith(pathPrefix)});
  return run;
}
