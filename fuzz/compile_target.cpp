// The lexer and the compiler on arbitrary text.
#include "compiler/compile.h"
#include "fuzz/harness.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzInit();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text = fuzzText(data, size);
  fuzzGuard([&] { compile(text.c_str()); });
  fuzzReset();
  return 0;
}
