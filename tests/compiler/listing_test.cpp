// The ic that compile emits for each statement, expression and declaration
// shape, as disassembled listings.
#include "compiler_fixture.h"
#include <vector>

#include "vm/objects.h"

namespace {

// The tests append this line to the expected text, so a row with an empty listing, such as "int
// x;", still demands that OpEnd be the only instruction.
constexpr const char* End = "OpEnd - - - -\n";

// One source text and the instructions it must compile to, one per line: the opcode, then four
// operands, with "-" for an unused one. A jump names its label and then the target as an index
// into icBuf, where an instruction takes five words. In "if (x < 3) goto L; L:" the jump sits at
// 0, so its target, the next instruction, is 5.
struct ListingCase {
  const char* source;
  std::string listing;  // without the closing OpEnd
};

// Each statement, expression and declaration shape with its listing.
const ListingCase shapes[] = {
    // Statement forms with fixed shapes.
    {"VWinMode_Xor=3", "OpCpy VWinMode_Xor 3 - -\n"},
    {"", ""},
    {"; ; // only a comment", ""},
    {"x = y;", "OpCpy x y - -\n"},
    {"2 = 5;", "OpCpy 2 5 - -\n"},
    {"x = x + 1;", "OpInc x - - -\n"},
    {"x = a + b; x = a >> b; x = a % b; x = a & b; x = a ^ b;",
     "OpAdd x a b -\nOpShr x a b -\nOpMod x a b -\nOpAnd x a b -\nOpXor x a b -\n"},
    {"L: i = i + 1; if (i < n) goto L;", "OpLoop L 0 i n\n"},
    {"i = j + 1; if (i < n) goto L; L:", "OpAdd i j 1 -\nOpJlt L 10 i n\n"},
    {"print a + 1;", "OpAdd _t0 a 1 -\nOpPrint _t0 - - -\n"},
    {"pr 3; prs s; prsp; prlf; prints s; time;",
     "OpPrint 3 - - -\nOpPrs s - - -\nOpPrsp - - - -\nOpPrlf - - - -\nOpPrints s - - -\n"
     "OpTime - - - -\n"},
    {"if (x < 3) goto L; L:", "OpJlt L 5 x 3\n"},
    {"if (x) goto L; L:", "OpJne L 5 x 0\n"},
    {"goto L; x = 1; L: goto M; y = 2; M: print 1;",
     "OpGoto L 20 - -\nOpCpy x 1 - -\nOpGoto M 20 - -\nOpCpy y 2 - -\nOpPrint 1 - - -\n"},
    {"L: goto L;", "OpGoto L 0 - -\n"},
    {"A: goto B; B: goto A;", "OpGoto B 0 - -\nOpGoto A 5 - -\n"},
    {"}; break; continue", ""},
    {"x = a != b; x = a <= b; x = a > b;",
     "OpCne _t0 a b -\nOpCpy x _t0 - -\nOpCle _t0 a b -\nOpCpy x _t0 - -\nOpCgt _t0 a b -\n"
     "OpCpy x _t0 - -\n"},
    // Expressions: levels, grouping and temporaries.
    {"x = a + b * c;", "OpMul _t0 b c -\nOpAdd _t1 a _t0 -\nOpCpy x _t1 - -\n"},
    {"x = 7 / 2 * 2;", "OpDiv _t0 7 2 -\nOpMul _t1 _t0 2 -\nOpCpy x _t1 - -\n"},
    {"x = 10 - 4 - 3;", "OpSub _t0 10 4 -\nOpSub _t1 _t0 3 -\nOpCpy x _t1 - -\n"},
    {"x = (a + b) * c;", "OpAdd _t0 a b -\nOpMul _t1 _t0 c -\nOpCpy x _t1 - -\n"},
    {"a = b = 3;", "OpCpy b 3 - -\nOpCpy a b - -\n"},
    {"x = 1 + 2 == 3;", "OpAdd _t0 1 2 -\nOpCeq _t1 _t0 3 -\nOpCpy x _t1 - -\n"},
    {"y = x & 1 == 1;", "OpCeq _t0 1 1 -\nOpAnd _t1 x _t0 -\nOpCpy y _t1 - -\n"},
    {"y = a < b ^ c >= d;",
     "OpClt _t0 a b -\nOpCge _t1 c d -\nOpXor _t2 _t0 _t1 -\nOpCpy y _t2 - -\n"},
    {"y = a >> 1 + b;", "OpAdd _t0 1 b -\nOpShr _t1 a _t0 -\nOpCpy y _t1 - -\n"},
    {"z = a && b;",
     "OpCpy _t0 0 - -\nOpJeq _l0 20 a 0\nOpJeq _l0 20 b 0\nOpCpy _t0 1 - -\nOpCpy z _t0 - -\n"},
    {"z = a || b;",
     "OpCpy _t0 1 - -\nOpJne _l0 20 a 0\nOpJne _l0 20 b 0\nOpCpy _t0 0 - -\nOpCpy z _t0 - -\n"},
    {"z = a || b && c;",
     "OpCpy _t0 1 - -\nOpJne _l0 40 a 0\nOpCpy _t1 0 - -\nOpJeq _l1 30 b 0\nOpJeq _l1 30 c 0\n"
     "OpCpy _t1 1 - -\nOpJne _l0 40 _t1 0\nOpCpy _t0 0 - -\nOpCpy z _t0 - -\n"},
    {"y = x++;", "OpCpy _t0 x - -\nOpInc x - - -\nOpCpy y _t0 - -\n"},
    {"y = ++x;", "OpInc x - - -\nOpCpy y x - -\n"},
    {"x = -5;", "OpNeg _t0 5 - -\nOpCpy x _t0 - -\n"},
    {"y = -a[i];", "OpArrGet a i _t0 -\nOpNeg _t1 _t0 - -\nOpCpy y _t1 - -\n"},
    {"a[i] = v;", "OpArrSet a i v -\n"},
    {"a[i + 1] = b[j] = 4;", "OpAdd _t0 i 1 -\nOpArrSet b j 4 -\nOpArrSet a _t0 4 -\n"},
    {"x = a[b[i]];", "OpArrGet b i _t0 -\nOpArrGet a _t0 _t1 -\nOpCpy x _t1 - -\n"},
    {"a[i]++;", "OpArrGet a i _t0 -\nOpCpy _t1 _t0 - -\nOpInc _t0 - - -\n"},
    {"++a[i];", "OpArrGet a i _t0 -\nOpInc _t0 - - -\n"},
    {"x = a +;", "OpAdd x a ; -\n"},
    {"x = (a +);", "OpAdd _t0 a - -\nOpCpy x _t0 - -\n"},
    {"x = vRndx;", "OpCpy x vRndx - -\n"},
    // Built-in calls and their groups.
    {"printf(\"hi\");", "OpPrintf _t0 \"hi\" - -\n"},
    {"printf(\"%d %d\\n\", x, y + 1);", "OpAdd _t1 y 1 -\nOpPrintf _t0 \"%d %d\\n\" x _t1\n"},
    {"printf(f, a, b, c);", "OpPrintf5 _t0 f a b\nOpArgs c - - -\n"},
    {"printf(f, a, b, c, d);", "OpPrintf5 _t0 f a b\nOpArgs c d - -\n"},
    {"vEchBox(a, b, c, d, e, f, g, h);", "OpEchBox _t0 a b c\nOpArgs d e f g\nOpArgs h - - -\n"},
    {"vSetPix(w, x, y, vRgb8(1, 2, 3));",
     "OpRgb8 _t1 1 2 3\nOpSetPix _t0 w x y\nOpArgs _t1 - - -\n"},
    {"t = vPrintTime();", "OpTime _t0 - - -\nOpCpy t _t0 - -\n"},
    {"y = vInput(p);", "OpInput _t0 p - -\nOpCpy y _t0 - -\n"},
    {"x = vRnd(6) + 1;", "OpRnd _t0 6 - -\nOpAdd _t1 _t0 1 -\nOpCpy x _t1 - -\n"},
    {"VPlay_run(VPlay_mml(p, 0, \"cde\"));", "OpPlayMml _t1 p 0 \"cde\"\nOpPlayRun _t0 _t1 - -\n"},
    // Blocks.
    {"if (a < b) { x = 1; } else { x = 2; }",
     "OpJge _l0 15 a b\nOpCpy x 1 - -\nOpGoto _l1 20 - -\nOpCpy x 2 - -\n"},
    {"if (f) { x = 1; }", "OpJeq _l0 10 f 0\nOpCpy x 1 - -\n"},
    {"if (a == b) { } if (a != b) { } if (a <= b) { } if (a > b) { } if (a >= b) { }",
     "OpJne _l0 5 a b\nOpJeq _l1 10 a b\nOpJgt _l2 15 a b\nOpJle _l3 20 a b\nOpJlt _l4 25 a b\n"},
    {"if (a + b) { }", "OpAdd _t0 a b -\nOpJeq _l0 10 _t0 0\n"},
    {"for (i = 0; i < n; i++) { x = i; }",
     "OpCpy i 0 - -\nOpJge _l2 20 i n\nOpCpy x i - -\nOpLoop _l0 10 i n\n"},
    {"for (i = 0; i < n; i = i + 1) { }",
     "OpCpy i 0 - -\nOpJge _l2 25 i n\nOpAdd _t0 i 1 -\nOpCpy i _t0 - -\nOpJlt _l0 10 i n\n"},
    {"for (i = 0; i <= n; i++) { }",
     "OpCpy i 0 - -\nOpJgt _l2 25 i n\nOpCpy _t0 i - -\nOpInc i - - -\nOpJle _l0 10 i n\n"},
    {"for (i = 0; j < n; i++) { }",
     "OpCpy i 0 - -\nOpJge _l2 25 j n\nOpCpy _t0 i - -\nOpInc i - - -\nOpJlt _l0 10 j n\n"},
    {"for (;;) { x = 1; }", "OpCpy x 1 - -\nOpGoto _l0 0 - -\n"},
    {"for (;;) { if (a) continue; if (b < c) break; }",
     "OpJne _l1 0 a 0\nOpJlt _l2 15 b c\nOpGoto _l0 0 - -\n"},
    {"for (;;) { continue; break; }", "OpGoto _l1 10 - -\nOpGoto _l2 15 - -\nOpGoto _l0 0 - -\n"},
    {"for (i = 0; i < 2; i++) { for (j = 0; j < 3; j++) { break; } continue; }",
     "OpCpy i 0 - -\nOpJge _l2 40 i 2\nOpCpy j 0 - -\nOpJge _l5 35 j 3\nOpGoto _l5 35 - -\n"
     "OpLoop _l3 35 j 3\nOpGoto _l1 35 - -\nOpLoop _l0 10 i 2\n"},
    {"if (a) { for (;;) { if (b) { break; } } }",
     "OpJeq _l0 20 a 0\nOpJeq _l4 5 b 0\nOpGoto _l3 20 - -\nOpGoto _l1 5 - -\n"},
    // Declarations.
    {"int a[10], b[n * 2];", "OpArrNew a 10 - -\nOpMul _t0 n 2 -\nOpArrNew b _t0 - -\n"},
    {"int x, y = 5, z;", "OpCpy y 5 - -\n"},
    {"int x;", ""},
    {"static int k = 0;", "OpCpy k 0 - -\n"},
    {"char *s = \"hi\", * p;", "OpCpy s \"hi\" - -\n"},
    {"VInt a[3]; VInt32 b = a[1]; VPlay p;",
     "OpArrNew a 3 - -\nOpArrGet a 1 _t0 -\nOpCpy b _t0 - -\n"},
    {"VWin *w = vOpenWin(640, 480, t);", "OpOpenWin _t0 640 480 t\nOpCpy w _t0 - -\n"},
};

// Each row compiles on its own, with temporaries and compiler labels numbered again from 0. In the
// row "z = a && b;" both jumps lead to 20, the fifth instruction, and so skip the copy of 1 at 15;
// _t0 then keeps the 0 it was given first.
TEST(Listing, Shapes) {
  for (const ListingCase& c : shapes) {
    Compiled r = compileText(c.source);
    EXPECT_EQ(r.rc, 0) << c.source;
    // Output is compared as well, so a message printed beside a correct listing fails the row.
    EXPECT_EQ(r.out, "") << c.source;
    EXPECT_EQ(r.listing, c.listing + End) << c.source;
  }
}

// Every core opcode (an OPCODE row of vm/opcodes.h) is emitted by a shape
// above: an opcode that the compiler never emits, or that no shape shows,
// fails here. The calls have Listing.EveryCall.
TEST(Listing, EveryCoreOpcodeIsEmitted) {
  // The table is expanded with OPCODE giving one enumerator and CALL giving nothing, so a row
  // added to vm/opcodes.h as a core opcode joins this list by itself and then needs a shape.
  constexpr int32_t core[] = {
#define OPCODE(name, num, words, operands, effect) Op##name,
#define CALL(name, num, words, id, call, minArgs, maxArgs, handler, arguments, doc)
#include "vm/opcodes.h"
  };
  // Indexed by opcode number and false at the start; this relies on each opcode being below
  // OpCount.
  std::vector<bool> emitted(OpCount);
  auto note = [&](const char* source) {
    Compiled r = compileText(source);
    // Steps by whole instructions, because only the first word of each is an opcode and an operand
    // may hold the same number. The rc test keeps a failed compilation from marking anything.
    // icBuf is shared, so it has to be read before the next source is compiled.
    for (int32_t at = 0; r.rc == 0 && at < icCount; at += IcInstrWords) emitted[icBuf[at]] = true;
  };
  for (const ListingCase& c : shapes) note(c.source);
  note("int a[2] = {1, 2};");  // OpArrInit, whose block handle InitialiserBlocks shows
  // A non-fatal check, so that one run names all the missing opcodes.
  for (int32_t op : core) EXPECT_TRUE(emitted[op]) << opcodeName(op) << " is emitted by no shape";
}

// Every call of the language with each argument count it takes: the call
// instruction holds the result temporary and arguments 1 to 3, one OpArgs
// arguments 4 to 7, a second argument 8. Other counts match no template.
TEST(Listing, EveryCall) {
  // clang-format off
  const struct {
    const char* name;
    // At most 8 here; the names built below have room for one digit only.
    int args;
    // The opcode can depend on the count: printf changes to OpPrintf5 from four arguments on.
    const char* op;
  } calls[] = {
      {"printf", 1, "OpPrintf"},         {"printf", 2, "OpPrintf"},
      {"printf", 3, "OpPrintf"},         {"printf", 4, "OpPrintf5"},
      {"printf", 5, "OpPrintf5"},        {"vOpenWin", 3, "OpOpenWin"},
      {"vSetPix", 4, "OpSetPix"},        {"vRgb8", 3, "OpRgb8"},
      {"vFillRect", 6, "OpFillRect"},    {"vSetMode", 2, "OpSetMode"},
      {"vDrawLine", 6, "OpDrawLine"},    {"vFillOvalCent", 6, "OpFillOvalCent"},
      {"vWait", 1, "OpWait"},            {"vFf16Sqrt", 1, "OpFf16Sqrt"},
      {"vFf16Sin", 1, "OpFf16Sin"},      {"vFf16Cos", 1, "OpFf16Cos"},
      {"VWin_isClose", 1, "OpWinIsClose"}, {"vMul64Shr", 3, "OpMul64Shr"},
      {"vArgMaxLstInt", 3, "OpArgMaxLstInt"}, {"VWin_col16", 1, "OpWinCol16"},
      {"VUpdateMinMax", 3, "OpUpdateMinMax"}, {"VSwapTmp", 3, "OpSwapTmp"},
      {"vEchBox", 8, "OpEchBox"},        {"vEch", 6, "OpEch"},
      {"vRnd", 1, "OpRnd"},              {"vGetEch", 3, "OpGetEch"},
      {"vArgMaxRndInt", 3, "OpArgMaxRndInt"}, {"vOpenWinEx", 3, "OpOpenWinEx"},
      {"vOpenPlay16", 1, "OpOpenPlay16"}, {"VPlay_mml", 3, "OpPlayMml"},
      {"VPlay_run", 1, "OpPlayRun"},     {"vPrintTime", 0, "OpTime"},
      {"vInput", 1, "OpInput"},
  };
  // clang-format on
  for (const auto& c : calls) {
    // Argument k is the variable "ak"; a word beyond the count shows "-".
    auto words = [&](std::string& out, int first, int last) {
      for (int k = first; k <= last; k++) {
        out += ' ';
        // The braces make a string of two characters, such as "a1". With parentheses the same
        // values would mean a count and a character, that is, 97 copies of '1'.
        out += k <= c.args ? std::string{'a', static_cast<char>('0' + k)} : std::string("-");
      }
      out += '\n';
    };
    // Source and expected listing grow from the same row: {"vSetPix", 4} gives "vSetPix(a1, a2,
    // a3, a4);" and the lines "OpSetPix _t0 a1 a2 a3" and "OpArgs a4 - - -".
    std::string source = c.name, listing = c.op;
    for (int k = 1; k <= c.args; k++) {
      source += k > 1 ? ", a" : "(a";
      source += static_cast<char>('0' + k);
    }
    // Without arguments the loop has written no opening parenthesis, so both are added here.
    source += c.args > 0 ? ");" : "();";
    listing += " _t0";
    words(listing, 1, 3);
    // Three arguments or fewer need no OpArgs. Six need one, "a4 a5 a6 -", and eight need two, the
    // second holding a8 alone.
    for (int first = 4; first <= c.args; first += 4) {
      listing += "OpArgs";
      words(listing, first, first + 3);
    }
    Compiled r = compileText(source.c_str());
    EXPECT_EQ(r.rc, 0) << source << r.out;
    EXPECT_EQ(r.listing, listing + End) << source;
  }
  // The counts lie just outside what each call takes: printf with 0 and 6, vRnd with 0 and 2,
  // vPrintTime with 1, vEchBox with 7 and 9. The last source has the right count for vSetPix but
  // the wrong case, so names must match exactly.
  for (const char* source : {"printf();", "printf(f, a, b, c, d, e);", "vRnd();", "vRnd(1, 2);",
                             "vPrintTime(1);", "vEchBox(a, b, c, d, e, f, g);",
                             "vEchBox(a, b, c, d, e, f, g, h, i);", "vsetpix(w, x, y, c);"}) {
    Compiled r = compileText(source);
    EXPECT_EQ(r.rc, 1) << source;
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test.
    EXPECT_EQ(r.out.rfind("syntax error : ", 0), 0u) << source << r.out;
  }
}

// A template that matches while its guard fails leaves the statement to the
// forms after it.
TEST(Listing, AFailedGuardPassesTheStatementOn) {
  // Each source is a near miss of a shape with a shorter form: a comparison does not write
  // straight into x as "a + b" does, the loop test reads j while i is stepped, and y is not the
  // variable assigned to.
  const ListingCase cases[] = {
      {"x = a < b;", "OpClt _t0 a b -\nOpCpy x _t0 - -\n"},                // not Arith
      {"i = i + 1; if (j < n) goto L; L:", "OpInc i - - -\nOpJlt L 10 j n\n"},  // not IncLoop
      {"x = y + 1;", "OpAdd x y 1 -\n"},                                   // not Inc
  };
  for (const ListingCase& c : cases) {
    Compiled r = compileText(c.source);
    EXPECT_EQ(r.out, "") << c.source;
    // This also covers a failed compilation, whose listing is left empty and cannot equal a text
    // that ends in OpEnd.
    EXPECT_EQ(r.listing, c.listing + End) << c.source;
  }
}

// The constant block behind OpArrInit: op2 is its handle, op3 the count.
std::vector<int32_t> initBlock(const char* source) {
  Compiled r = compileText(source);
  EXPECT_EQ(r.rc, 0) << source << r.out;
  // The source must begin with an array of constant size, as the positions are fixed: OpArrNew
  // fills words 0 to 4 and OpArrInit words 5 to 9, which puts the handle at 7 and the count at 8.
  EXPECT_EQ(icBuf[0], OpArrNew) << source;
  EXPECT_EQ(icBuf[5], OpArrInit) << source;
  Obj* b = objGet(icBuf[7], ObjBlock);
  if (!b) {
    // An ASSERT cannot be used here, since its plain return does not fit a function that returns a
    // value.
    ADD_FAILURE() << "no constant block: " << source;
    return {};
  }
  EXPECT_EQ(b->size, static_cast<uint32_t>(icBuf[8])) << source;
  const int32_t* v = static_cast<const int32_t*>(b->ptr);
  // The size counts 32-bit values, not bytes, so it can be added to v directly. The result is a
  // copy, independent of the block.
  return {v, v + b->size};
}

TEST(Listing, InitialiserBlocks) {
  // The tokens must be set up before names are interned. compileText calls compilerInit again for
  // each source, and the values stored below have to survive that.
  compilerInit();
  tokenVal[internToken("n")] = 7;
  tokenVal[internToken("m")] = -3;
  tokenVal[internToken("big")] = INT32_MIN;
  using V = std::vector<int32_t>;
  EXPECT_EQ(initBlock("int a[4] = {1, -2, 3};"), (V{1, -2, 3}));
  // An initialiser does no arithmetic: 1, + and 2 each fill an element, and the + gives 0. A minus
  // ahead of a value is different, as it joins that value.
  EXPECT_EQ(initBlock("int a[3] = {1 + 2};"), (V{1, 0, 2}));
  // The block gets the values the names hold during compilation; assigning to n later would not
  // change it.
  EXPECT_EQ(initBlock("int a[2] = {n, m};"), (V{7, -3}));
  // Negating INT32_MIN has to wrap back to INT32_MIN, because 2147483648 does not fit in 32 bits.
  // A plain signed negation in C++ would be undefined there.
  EXPECT_EQ(initBlock("int a[2] = {-n, -big};"), (V{-7, INT32_MIN}));
  // Even an empty list has a block, of size 0; a missing one would be reported by initBlock.
  EXPECT_EQ(initBlock("int a[1] = {};"), V{});
  // Interning the same text, quotes included, gives the same token, so the value read here is the
  // one the block must hold.
  int32_t text = tokenVal[internToken("\"s\"")];
  EXPECT_EQ(initBlock("int a[1] = {\"s\"};"), V{text});

  // The declaration goes on behind the "}" and its comma.
  Compiled r = compileText("int a[2] = {1, 2}, b = 3; print b;");
  ASSERT_EQ(r.rc, 0) << r.out;
  // The array's two instructions end at word 9, so the copy of 3 into b starts at 10.
  EXPECT_EQ(icBuf[10], OpCpy);
  EXPECT_EQ(icBuf[15], OpPrint);
  EXPECT_EQ(icBuf[20], OpEnd);
}

TEST(Listing, SourceLinesOfInstructions) {
  // The step is written "i = i + 1" on purpose of the listing: it takes two instructions, where
  // "i++" with this test would fold step and test into a single OpLoop.
  Compiled r = compileText(
      "x = 1;\n"
      "y = 2; z = 3;\n"
      "for (i = 0; i < n; i = i + 1) {\n"
      "  if (i) {\n"
      "    x = x * 2;\n"
      "  }\n"
      "}\n");
  ASSERT_EQ(r.rc, 0) << r.out;
  // x, y, z, init, test, if test, body, step (two), loop test
  const int32_t lines[] = {1, 2, 2, 3, 3, 4, 5, 7, 7, 7};
  for (int k = 0; k < 10; k++) EXPECT_EQ(icLine[k], lines[k]) << disasm(icBuf, icCount);
}

}  // namespace
