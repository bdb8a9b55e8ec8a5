// How vInput reads its number: the runtime's reading of standard input,
// unless the host reads it its own way (interp at a terminal: through its
// line editor).
#pragma once

// Shows prompt (null: none) and gives the number read; on Ctrl+C it
// raises the interrupt and gives 0.
using NumberReader = double (*)(const char* prompt);

// Null: the runtime's vInput.
extern NumberReader numberReader;
