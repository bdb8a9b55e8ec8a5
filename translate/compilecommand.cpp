/*
 * Pastes both arguments unquoted into a fixed gcc line; the libraries follow tmp.c because the
 * linker resolves symbols left to right.
 */
#include "translate/compilecommand.h"

std::string compileCommand(std::string_view optimisation, std::string_view output) {
  std::string c =
      "gcc -Wall -Wextra -Wl,-s,-Map,tmp_map.txt -Wno-unused-function "
      "-Wno-unused-but-set-variable -Wno-unused-label ";
  c += optimisation;
  c += " -DVArch_X86_64 -DVGraph_X11 -DVDbgLv=1 -DVStatic= -I./vesk1 -o ";
  c += output;
  c += " tmp.c -lX11 -lXext -lpng -lpthread -lm -ldl";
  return c;
}
