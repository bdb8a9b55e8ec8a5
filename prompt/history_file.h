// Where a prompt's history is kept between sessions, and keeping it.
#pragma once

#include <string>

// NAME in the folder "vesk" of the user's state directory: $XDG_STATE_HOME
// when it is an absolute path, else ~/.local/state. Empty when neither is
// known.
std::string historyPath(const char* name);

// Makes the folders above path (mode 0700) as far as they are missing.
// False, with errno set, when one cannot be made.
bool makeParentFolders(const std::string& path);
