// What Tab does with the word in front of the cursor.
#pragma once

#include <string>
#include <vector>

struct Completion {
  std::string insert;                // typed after the word
  std::vector<std::string> choices;  // shown when the word stays ambiguous
};

// The word is the run of letters, digits and '_' in front of the cursor; a
// number completes to nothing. One word that starts with it is completed
// whole; several are completed as far as they agree, and listed (sorted,
// once each) when that adds nothing.
Completion complete(const std::string& before, const std::vector<std::string>& words);

// The word in front of the cursor, as complete() takes it.
std::string wordBefore(const std::string& before);
