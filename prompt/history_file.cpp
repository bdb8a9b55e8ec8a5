/*
 * Builds the history file's path from the environment and makes the folders above it, outermost
 * first.
 */
#include "prompt/history_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

std::string historyPath(const char* name) {
  std::string dir;
  const char* state = std::getenv("XDG_STATE_HOME");
  const char* home = std::getenv("HOME");
  if (state && state[0] == '/') {
    dir = state;
  } else if (home && *home) {
    dir = std::string(home) + "/.local/state";
  } else {
    return "";
  }
  return dir + "/vesk/" + name;
}

bool makeParentFolders(const std::string& path) {
  // Starting at 1 passes over a leading slash. What follows the last slash is the file itself and
  // is not made.
  for (size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    if (mkdir(path.substr(0, slash).c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return true;
}
