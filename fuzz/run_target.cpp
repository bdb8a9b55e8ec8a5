// Compile and run arbitrary text as interp does, with the test build's jump
// budget, headless windows and silent MIDI. A form feed splits the input
// into lines given one after another at the prompt, sharing their state.
#include "fuzz/harness.h"
#include "shell/run.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzInit();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text = fuzzText(data, size);
  fuzzGuard([&] {
    size_t at = 0;
    for (;;) {
      size_t end = text.find('\f', at);
      std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
      runProgram(line.c_str(), 0);
      if (end == std::string::npos) break;
      at = end + 1;
    }
  });
  fuzzReset();
  return 0;
}
