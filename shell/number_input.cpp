/*
 * Prints the prompt's earlier lines once and gives its last line to the editor, which shows it
 * again at each retry until a number, an interrupt or the end of input decides the result.
 */
#include "shell/number_input.h"

#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "prompt/editor.h"
#include "runtime/vesk.h"

double readNumberEdited(const char* prompt) {
  std::string shown = prompt ? prompt : "";
  size_t cut = shown.rfind('\n');
  // "Size\nx=" is cut at 5: "Size\n" is printed and "x=" is left.
  cut = cut == std::string::npos ? 0 : cut + 1;
  std::fputs(shown.substr(0, cut).c_str(), stdout);
  std::fflush(stdout);
  const std::string last = shown.substr(cut);
  for (;;) {
    if (vInterrupted()) return 0;
    std::string line;
    EditRead r = editorRead(last.c_str(), line);
    if (r == EditRead::Interrupted) {
      raise(SIGINT);  // Ctrl+C was a key while the line was edited
      return 0;
    }
    if (r == EditRead::End) return 0;
    size_t start = line.find_first_not_of(" \t\r");
    if (start == std::string::npos) continue;  // blank lines are skipped, as piped
    const char* text = line.c_str() + start;
    char* end = nullptr;
    double v = std::strtod(text, &end);
    // Only the start must convert: "12abc" gives 12.
    if (end != text) return v;
    std::fflush(stdout);
    std::fprintf(stderr, "interp: \"%s\" is not a number; vInput gives 0\n", text);
    return 0;
  }
}
