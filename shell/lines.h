// Reading the prompt's input lines.
#pragma once

#include <functional>
#include <string>
#include <vector>

constexpr int LineMax = 9999;  // characters of one line; longer input is split

enum class LineRead { Line, Interrupted, End };

// Decides once how lines are read: with the line editor when standard
// input and output are a terminal (history file, Tab completing words()
// and showing about() of a complete word, blocks over several lines), else
// as plain lines with their exact bytes.
void linesOpen(std::function<std::vector<std::string>()> words,
               std::function<std::string(const std::string&)> about);

// True when lines are edited at a terminal.
bool linesEdited();

// Prints the prompt and reads the next line: at most LineMax characters,
// with its line feed when the line feed was among them. At a terminal a
// line that leaves a block open is followed by more, after the prompt ".",
// and they come as one text of several lines. Interrupted: Ctrl+C came
// while waiting, or an empty line abandoned a block (the typed lines are
// dropped). End: the end of the input.
LineRead readLine(std::string& line);
