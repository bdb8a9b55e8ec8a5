// Reading the prompt's input lines.
#pragma once

#include <functional>
#include <string>
#include <vector>

constexpr int LineMax = 9999;  // characters of one line; longer input is split

enum class LineRead { Line, Interrupted, End };

// Decides once how lines are read: with the line editor when standard
// input and output are a terminal (history file, Tab completing words()),
// else as plain lines with their exact bytes.
void linesOpen(std::function<std::vector<std::string>()> words);

// True when lines are edited at a terminal.
bool linesEdited();

// Prints the prompt and reads the next line into buf (LineMax + 1 bytes):
// at most LineMax characters, zero-terminated, with its line feed when the
// line feed was among them. Interrupted: Ctrl+C came while waiting (the
// typed line, if any, is dropped). End: the end of the input.
LineRead readLine(char* buf);
