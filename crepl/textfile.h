#pragma once

#include <string>

// The whole file, read in text mode. A file that cannot be opened, or holds
// more than 1,048,571 bytes, prints its message on standard error and ends
// the process with status 1.
std::string loadTextFile(const char* path);
