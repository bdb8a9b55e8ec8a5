// printf formats with arbitrary argument words. The input starts with the
// number of words (0 to 6) and six words of five bytes: a first byte whose
// low two bits are 0 makes the word a text handle, else the next four bytes
// are the word. The rest is the format.
#include <cstring>

#include "fuzz/harness.h"
#include "vm/objects.h"
#include "vm/printf.h"

namespace {
int32_t texts[3];
char* heapText(const char* s) { return strdup(s); }
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzInit();
  texts[0] = objNewText(heapText(""));
  texts[1] = objNewText(heapText("text"));
  texts[2] = objNewText(heapText(std::string(300, 'x').c_str()));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr size_t Head = 1 + 6 * 5;
  if (size < Head) return 0;
  int nwords = data[0] % 7;
  int32_t words[6];
  for (int k = 0; k < 6; k++) {
    const uint8_t* w = data + 1 + 5 * k;
    if ((w[0] & 3) == 0) {
      words[k] = texts[w[1] % 3];
    } else {
      uint32_t v = w[1] | w[2] << 8 | w[3] << 16 | static_cast<uint32_t>(w[4]) << 24;
      std::memcpy(&words[k], &v, sizeof v);
    }
  }
  std::string format = fuzzText(data + Head, size - Head);
  int32_t printed = 0;
  vmPrintf(format.c_str(), words, nwords, &printed);
  return 0;
}
