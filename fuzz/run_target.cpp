// Compile and run arbitrary text as interp does, with the test build's jump
// budget, headless windows and silent MIDI. A form feed splits the input
// into lines given one after another at the prompt, sharing their state.
//
// Every input runs twice from the same state, on the plain executor and
// with runs of instructions fused: the two must print the same and leave
// every value slot the same (but for music: see below).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "compiler/tokens.h"
#include "fuzz/harness.h"
#include "runtime/vesk.h"
#include "shell/run.h"
#include "vm/exec.h"

namespace {

struct Outcome {
  std::string out;
  std::vector<int32_t> slots;
  std::vector<std::string> names;
};

Outcome runLines(const std::string& text, bool fuse) {
  execFuse = fuse;
  char* printed = nullptr;
  size_t size = 0;
  FILE* capture = open_memstream(&printed, &size);
  if (!capture) std::abort();
  FILE* console = stdout;
  stdout = capture;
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
  std::fclose(capture);
  stdout = console;
  Outcome o{std::string(printed, size), std::vector<int32_t>(tokenVal, tokenVal + TokenSlots), {}};
  for (int32_t code = 0; code < TokenSlots; code++)
    o.names.push_back(tokenStr[code] ? tokenStr[code] : "");
  std::free(printed);
  return o;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzInit();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text = fuzzText(data, size);
  uint32_t random = vRndState;
  Outcome plain = runLines(text, false);
  // Music plays on the player's engine thread, whose waits move the fuzz
  // clock as the program's do: what either reaches before the clock's
  // total then hangs on how the two threads interleave, so the runs of an
  // input that opened a player are not compared (they still run for the
  // sanitizers).
  bool music = curPlay != nullptr;
  fuzzReset();
  vRndState = random;
  Outcome fused = runLines(text, true);
  music = music || curPlay != nullptr;
  fuzzReset();
  if (music) return 0;
  if (fused.out != plain.out) {
    std::fprintf(stderr, "fused run printed\n%s\nplain run printed\n%s\n", fused.out.c_str(),
                 plain.out.c_str());
    std::abort();
  }
  for (int32_t code = 0; code < TokenSlots; code++) {
    if (fused.slots[code] != plain.slots[code]) {
      std::fprintf(stderr, "slot %d (%s, %s): fused %d, plain %d\n", code,
                   fused.names[code].c_str(), plain.names[code].c_str(), fused.slots[code],
                   plain.slots[code]);
      std::abort();
    }
  }
  return 0;
}
