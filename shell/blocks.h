// Whether a typed text goes on over the next lines.
#pragma once

#include <string>

// True when text leaves a block, a parenthesis or a bracket open: texts in
// quotes and // comments are read as the compiler reads them, so that a
// brace inside them opens nothing.
bool leavesOpen(const std::string& text);
