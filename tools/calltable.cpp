// Prints the built-in calls of vm/opcodes.h, one line each, its fields
// separated by tabs: the name, the lowest and highest argument count, the
// argument names and the one-line description. A name with two rows
// (printf) prints two lines. The README's table of calls, the prompt's help
// and the manual page are checked against or made from this output, so that
// none of them restates the table by hand.
#include <cstdio>

int main() {
#define CALL(name, num, words, id, call, minArgs, maxArgs, handler, arguments, doc) \
  std::printf("%s\t%d\t%d\t%s\t%s\n", call, minArgs, maxArgs, arguments, doc);
#include "vm/opcodes.h"
  return 0;
}
