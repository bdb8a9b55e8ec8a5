// Tone strings: appended to a player of small capacity, then played with
// the fuzz clock's instant sleeps. The first byte is the capacity; every
// line then starts with a byte that picks the track (outside 0 to 15 too),
// and a line "!" plays what was appended so far.
#include <cstdlib>

#include "fuzz/harness.h"
#include "runtime/vesk.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzInit();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string text = fuzzText(data + 1, size - 1);
  fuzzGuard([&] {
    VPlay* p = vOpenPlay16(data[0] & 63);
    if (!p) std::abort();
    size_t at = 0;
    while (at < text.size()) {
      size_t end = text.find('\n', at);
      if (end == std::string::npos) end = text.size();
      std::string line = text.substr(at, end - at);
      at = end + 1;
      if (line == "!") {
        VPlay_run(p);
      } else if (!line.empty()) {
        int32_t track = static_cast<unsigned char>(line[0]) % 18 - 1;
        int32_t r = VPlay_mml(p, track, line.c_str() + 1);
        if ((track < 0 || track > 15) && r != -1) std::abort();
        for (int i = 0; i < p->trackCount; i++)
          if (p->tracks[i].used > 2 * p->capacity || p->tracks[i].readPos > p->tracks[i].used)
            std::abort();
      }
    }
    VPlay_run(p);
  });
  fuzzReset();
  return 0;
}
