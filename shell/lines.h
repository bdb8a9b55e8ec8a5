// Reading the prompt's input lines.
#pragma once

constexpr int LineMax = 9999;  // characters of one line; longer input is split

// Prints the prompt and reads the next line into buf (LineMax + 1 bytes):
// at most LineMax characters, zero-terminated, with its line feed when the
// line feed was among them. Returns false at the end of the input.
//
// A terminal gets line editing and history; any other input is read as
// plain lines with their exact bytes.
bool readLine(char* buf);
