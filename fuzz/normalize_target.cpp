// The source normaliser on arbitrary text: one output line per input line.
#include <cstdlib>
#include <cstring>

#include "fuzz/harness.h"
#include "translate/normalize.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzInit();
  return 0;
}

namespace {
// A last line without a line feed counts too, so "a\nb" gives 2; empty text gives 0.
size_t lineCount(const char* s) {
  size_t n = 0;
  for (const char* p = s; *p; p += lineSpan(p)) n++;
  return n;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text = fuzzText(data, size);
  fuzzGuard([&] {
    char* out = normalizeSource(text.c_str());
    size_t lines = 0;
    for (const char* p = out; *p; p++) lines += *p == '\n';
    // For "a\nb" the output must hold two line feeds, the last line closed as well. A FuzzStop
    // thrown by normalizeSource skips this check.
    if (lines != lineCount(text.c_str())) std::abort();
    std::free(out);
  });
  return 0;
}
