// vInput at a terminal: the number's line is read with the line editor.
#pragma once

// A NumberReader (vm/number_input.h): the prompt's last line is the
// editor's prompt; a text that is no number is said on standard error and
// gives 0, as the runtime's reading gives it.
double readNumberEdited(const char* prompt);
