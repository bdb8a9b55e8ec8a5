/*
 * Walks the ic one whole instruction at a time, letting the opcode decide whether each operand
 * prints as a number or through tokenText.
 */
#include "vm/disasm.h"

#include "vm/ic.h"
#include "vm/slots.h"

namespace {

// A token's text; a word that names no token shows as a number.
std::string tokenText(int32_t w) {
  if (w == 0) return "-";
  // The range tests come first, so no stray word indexes outside tokenStr.
  if (w > 0 && w < TokenSlots && tokenStr[w]) return tokenStr[w];
  std::string s = "#";
  return s += std::to_string(w);
}

}  // namespace

std::string disasm(const int32_t* ic, int32_t words) {
  std::string out;
  // An incomplete last instruction is dropped: 12 words give two lines.
  for (int32_t at = 0; at + IcInstrWords <= words; at += IcInstrWords) {
    const int32_t* in = ic + at;
    const char* name = opcodeName(in[0]);
    if (name)
      out += name;
    else
      out += "Op#", out += std::to_string(in[0]);
    for (int k = 1; k < IcInstrWords; k++) {
      out += ' ';
      out += isNumberOperand(in[0], k) ? std::to_string(in[k]) : tokenText(in[k]);
    }
    out += '\n';
  }
  return out;
}
