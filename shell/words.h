// The words that Tab completes at the prompt.
#pragma once

#include <string>
#include <vector>

// Every built-in call's name, every VKey_ name, and every name the session has used so far
// (variables, labels, keywords), without the compiler's own temporaries
// and labels.
std::vector<std::string> sessionWords();
