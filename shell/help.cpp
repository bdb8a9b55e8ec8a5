/*
 * Answers help requests and leaving words typed at the prompt, and returns false for other lines
 * so that they run as programs. answerAtTerminal tries the full listing, then help for one name,
 * then the leaving words. Help goes to standard output, the leaving hint to standard error.
 */
#include "shell/help.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "compiler/call_docs.h"
#include "shell/commands.h"

namespace {

const char Help[] =
    "Each line is a program, compiled and run when you press Enter; a line that\n"
    "leaves a block { or a ( open goes on after the prompt \".\" until it is\n"
    "closed (an empty line or Ctrl+C drops it). Values stay from line to line.\n"
    "\n"
    "  run FILE     runs the program in FILE\n"
    "  shell CMD    runs CMD with the system's shell\n"
    "  help NAME    a built-in call's arguments and what it does\n"
    "  exit         ends interp, as Ctrl+D on an empty line does\n"
    "\n"
    "Keys: arrows, Home, End and the emacs keys edit the line; up and down\n"
    "recall lines, Ctrl+R searches them; Tab completes a name and shows a\n"
    "call's arguments; Ctrl+C stops a program or drops the line.\n"
    "\n"
    "The built-in calls:\n";

// Lines of names separated by two blanks, at most 76 characters wide.
std::string wrapped(const std::vector<std::string>& names) {
  std::string out, row;
  for (const std::string& n : names) {
    // The separator counts towards the 76, the indentation does not: a row of 70 takes a name of 4
    // but not of 5. A longer name gets a row of its own.
    if (!row.empty() && row.size() + 2 + n.size() > 76) {
      out += "  " + row + "\n";
      row.clear();
    }
    row += (row.empty() ? "" : "  ") + n;
  }
  return row.empty() ? out : out + "  " + row + "\n";
}

std::string trimmed(const std::string& s) {
  size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
  // For empty or all-blank text a is npos, and substr would throw.
  return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

bool looksLikeLeaving(const std::string& line) {
  std::string w = trimmed(line);
  // The unsigned char parameter matters, as tolower is undefined for negative values other than
  // EOF.
  std::transform(w.begin(), w.end(), w.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // Only the exact line "exit" gives false on a match; "Exit" or " exit" gets the hint.
  for (const char* leave : {"exit", "exit;", "exit()", "exit();", "quit", "quit;", "quit()",
                            "quit();"})
    if (w == leave) return line != ExitCommand;
  return false;
}

void helpFor(const std::string& name) {
  std::string help = callHelp(name);
  if (help.empty()) {
    std::string near = nearestCall(name);
    help = "no built-in call named " + name +
           (near.empty() ? "" : "; did you mean " + callSignature(near) + "?") +
           "\n(help lists them all; the statements are in the README)\n";
  }
  std::fputs(help.c_str(), stdout);
}

}  // namespace

bool answerAtTerminal(const std::string& line) {
  if (line == "help") {
    std::printf("%s%s\nThe language, every call and the hints: %s\n", Help,
                wrapped(callNames()).c_str(), VESK_README);
    return true;
  }
  // With nothing but blanks after "help ", the line falls through and counts as a program.
  if (line.compare(0, 5, "help ") == 0 && !trimmed(line.substr(5)).empty()) {
    helpFor(trimmed(line.substr(5)));
    return true;
  }
  if (looksLikeLeaving(line)) {
    // Flushed first so that earlier output appears before the hint.
    std::fflush(stdout);
    std::fputs("interp: to leave, type exit or press Ctrl+D on an empty line\n", stderr);
    return true;
  }
  return false;
}
