#include "crepl/textfile.h"

#include <cstdio>
#include <cstdlib>

namespace {

// The read buffer is 1 MiB; a few bytes of it stay in reserve.
constexpr size_t kLargest = 1048571;

}  // namespace

std::string loadTextFile(const char* path) {
  FILE* f = fopen(path, "r");
  if (!f) {
    fprintf(stderr, "fopen error : %s\n", path);
    exit(1);
  }
  std::string text(kLargest + 1, '\0');
  size_t n = fread(text.data(), 1, text.size(), f);
  fclose(f);
  if (n > kLargest) {
    fprintf(stderr, "too large file : %s\n", path);
    exit(1);
  }
  text.resize(n);
  return text;
}
