// The source normaliser: loose, quick-to-type lines into plain C.
#pragma once

#include <cstddef>

// Characters from p up to the next line feed or the end of the text.
size_t lineLength(const char* p);
// lineLength(p), plus one when the line ends in a line feed.
size_t lineSpan(const char* p);
bool isIdentChar(char c);

// A new heap text (release with free()): one output line ending in LF for
// every input line. A character of no class prints "syntax error : %.10s\n"
// and ends the process with status 1.
char* normalizeSource(const char* text);

#ifdef VESK_FUZZ_BUILD
// Fuzz builds only: called after the syntax error's message instead of
// exiting when set; it must not return.
extern void (*normalizeExitHook)();
#endif
