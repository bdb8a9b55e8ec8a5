#include "translate/compilecommand.h"

#include <sstream>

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

std::vector<std::string> compileOptions(std::string_view optimisation) {
  std::istringstream words(compileCommand(optimisation, "OUT"));
  std::vector<std::string> options;
  std::string word;
  words >> word;  // gcc
  while (words >> word) {
    if (word == "-o") {
      words >> word;
    } else if (!word.starts_with("-Wl,") && !word.starts_with("-I") && !word.starts_with("-l") &&
               word != "tmp.c") {
      options.push_back(word);
    }
  }
  return options;
}
