// Prints crepl's gcc options (compileOptions("-O0")), one a line, for
// tools/make_vesk1.py: its check and the precompiled vesk1.c.gch take them
// from here, so that they cannot drift from the command crepl runs.
#include <cstdio>

#include "translate/compilecommand.h"

int main() {
  for (const std::string &option : compileOptions("-O0")) std::printf("%s\n", option.c_str());
  return 0;
}
