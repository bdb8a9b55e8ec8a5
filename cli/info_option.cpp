/*
 * Matches only the first argument against the option spellings, and cuts a usage text down to its
 * first line for standard error.
 */
#include "cli/info_option.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>

bool answerInfoOption(int argc, char** argv, const char* name, const char* usage) {
  if (argc < 2) return false;
  const char* arg = argv[1];
  bool help = std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0;
  bool version = std::strcmp(arg, "--version") == 0 || std::strcmp(arg, "-v") == 0;
  struct stat st;
  // lstat does not follow links, so even a dangling symbolic link named --help counts as a file.
  if (!(help || version) || lstat(arg, &st) == 0) return false;
  if (help) std::fputs(usage, stdout);
  if (version) std::printf("%s (vesk) %s\n", name, VESK_VERSION);
  return true;
}

void printUsageLine(const char* usage) {
  std::fwrite(usage, 1, std::strcspn(usage, "\n"), stderr);
  std::fputc('\n', stderr);
}
