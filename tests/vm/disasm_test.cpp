/*
 * Checks the text listing of ic: one line per five-word instruction, with token operands shown by
 * their text, jump targets, block handles and counts as numbers, unused operands as "-", and
 * unknown opcodes as "Op#" and their number.
 */
#include "vm/disasm.h"

#include "ic_fixture.h"

namespace {

TEST(Disasm, OneLinePerInstruction) {
  int32_t i = tok("i"), n = tok("n"), l = tok("_l0");
  const int32_t ic[] = {
      OpJge, l, 15, i, n,             //
      OpArrInit, tok("a"), 1073741830, 3, 0,  //
      OpSetPix, tok("_t0"), tok("w"), i, n,   //
      OpArgs, tok("\"s\""), 0, 0, 0,  //
      OpEnd, 0, 0, 0, 0,              //
      999, 0, 0, 0, 0,  // far beyond the table
  };
  EXPECT_EQ(disasm(ic, sizeof ic / sizeof ic[0]),
            "OpJge _l0 15 i n\n"
            "OpArrInit a 1073741830 3 -\n"
            "OpSetPix _t0 w i n\n"
            "OpArgs \"s\" - - -\n"
            "OpEnd - - - -\n"
            "Op#999 - - - -\n");
}

}  // namespace
