// Runtime errors: each stops the run with one line, and the value slots
// stay as the run left them for the next program.
#include <sys/resource.h>

#include <algorithm>

#include "ic_fixture.h"
#include "vm/objects.h"

namespace {

// The message is compared as a prefix, so a case may leave out a tail that varies, such as the
// text after "not an array: text ".
struct ErrorCase {
  const char* what;
  void (*build)(Ic& ic);  // the failing instruction(s)
  const char* message;
};

// The fifth value after the opcode in put is the source line; cases that pass it expect "(line N)"
// at the end of the message, the others leave it out.
const ErrorCase cases[] = {
    {"divide", [](Ic& ic) { ic.put(OpDiv, tok("r"), tok("5"), tok("0"), 0, 3); }, "division by zero (line 3)"},
    {"modulo", [](Ic& ic) { ic.put(OpMod, tok("r"), tok("5"), tok("0"), 0, 4); }, "division by zero (line 4)"},
    {"index past the end",
     [](Ic& ic) {
       // The valid indexes are 0 to 2, so 3 is the first one that must fail.
       ic.put(OpArrNew, tok("arr"), tok("3"));
       ic.put(OpArrGet, tok("arr"), tok("3"), tok("r"), 0, 2);
     },
     "index 3 outside array of 3 (line 2)"},
    {"negative index",
     [](Ic& ic) {
       ic.put(OpArrNew, tok("arr"), tok("3"));
       ic.put(OpArrSet, tok("arr"), var("minus1", -1), tok("1"));
     },
     "index -1 outside array of 3"},
    {"number as array", [](Ic& ic) { ic.put(OpArrSet, var("num", 5), tok("0"), tok("1")); }, "not an array: number 5"},
    {"text as array", [](Ic& ic) { ic.put(OpArrGet, tok("\"txt\""), tok("0"), tok("r")); }, "not an array: text "},
    {"negative count", [](Ic& ic) { ic.put(OpArrNew, tok("arr"), var("minus1", -1)); }, "negative array size -1"},
    {"initialiser into a number", [](Ic& ic) { ic.put(OpArrInit, var("num", 5), 0, 0); }, "not an array: number 5"},
    {"initialiser without block",
     [](Ic& ic) {
       // The array is valid here, so the failure comes from 12345, which is no block handle. In
       // the case before this one the block is bad too, but the array operand is checked first.
       ic.put(OpArrNew, tok("arr"), tok("3"));
       ic.put(OpArrInit, tok("arr"), 12345, 2);
     },
     "bad initialiser block"},
    {"puts of a number", [](Ic& ic) { ic.put(OpPrints, var("num", 5)); }, "not a text: number 5"},
    {"print text of 0", [](Ic& ic) { ic.put(OpPrs, tok("0")); }, "not a text: number 0"},
    {"printf format", [](Ic& ic) { ic.put(OpPrintf, tok("r"), tok("7")); }, "not a text: number 7"},
    {"printf words",
     [](Ic& ic) { ic.put(OpPrintf, tok("r"), tok("\"%d %d %d\""), tok("1"), tok("2")); },
     "printf: the format needs more than 2 values"},
    {"input prompt", [](Ic& ic) { ic.put(OpInput, tok("r"), tok("7")); }, "not a text: number 7"},
    {"vRnd(0)", [](Ic& ic) { ic.put(OpRnd, tok("r"), tok("0")); }, "vRnd(0) has no result"},
    {"arg-max past the end",
     [](Ic& ic) {
       // The end of the range is exclusive: 0 to 3 would fit an array of 3, while 0 to 4 reads one
       // element too many.
       ic.put(OpArrNew, tok("arr"), tok("3"));
       ic.put(OpArgMaxLstInt, tok("r"), tok("arr"), tok("0"), tok("4"));
     },
     "vArgMaxLstInt range 0 to 4 outside array of 3"},
    {"arg-max before the start",
     [](Ic& ic) {
       ic.put(OpArrNew, tok("arr"), tok("3"));
       ic.put(OpArgMaxRndInt, tok("r"), tok("arr"), var("minus1", -1), tok("2"));
     },
     "vArgMaxRndInt range -1 to 2 outside array of 3"},
    {"arg-max of a number",
     [](Ic& ic) { ic.put(OpArgMaxLstInt, tok("r"), var("num", 5), tok("0"), tok("0")); },
     "vArgMaxLstInt of something that is no array: number 5"},
    {"unknown opcode", [](Ic& ic) { ic.put(OpCount, 0, 0, 0, 0, 9); }, "bad instruction (line 9)"},
    {"negative opcode", [](Ic& ic) { ic.put(-1); }, "bad instruction"},
    {"OpArgs alone", [](Ic& ic) { ic.put(OpArgs, tok("1")); }, "bad instruction"},
    {"operand outside the tokens", [](Ic& ic) { ic.put(OpCpy, tok("r"), 1000); }, "bad instruction"},
    {"negative operand", [](Ic& ic) { ic.put(OpPrint, -3); }, "bad instruction"},
    {"extension operand",
     [](Ic& ic) {
       // OpPrintf5 takes the instruction behind it as its extension, whatever opcode stands there,
       // so the operands of that instruction must pass the token check as well.
       ic.put(OpPrintf5, tok("r"), tok("\"x\""));
       ic.put(OpGoto, tok("1"), 1000000);  // read as OpArgs: 1000000 is no token
     },
     "bad instruction"},
    {"jump past the end", [](Ic& ic) { ic.put(OpGoto, tok("L9"), 500); }, "jump to label L9, which is no instruction of this program"},
    {"jump between instructions", [](Ic& ic) { ic.put(OpJeq, tok("L9"), 7, tok("1"), tok("1")); }, "jump to label L9"},
    {"negative jump", [](Ic& ic) { ic.put(OpLoop, tok("L9"), -5, tok("r"), tok("r")); }, "jump to label L9"},
    {"jump into a call group",
     [](Ic& ic) {
       // The jump stands at word at, OpPrintf5 at at + 5 and its OpArgs at at + 10. The target is
       // a multiple of five inside the program, yet it must be refused, because an OpArgs cannot
       // run without the call before it.
       int32_t at = static_cast<int32_t>(ic.words.size());
       ic.put(OpGoto, tok("L9"), at + 10);
       ic.put(OpPrintf5, tok("r"), tok("\"x\""));
       ic.put(OpArgs);
     },
     "jump to label L9"},
};

// Every case is framed by two copies. The one in front proves that the run got as far as the error
// and that its effect lasts; the one behind proves that nothing ran after it.
TEST(Errors, EachStopsTheRunAndKeepsTheSlots) {
  for (const ErrorCase& c : cases) {
    // Both slots are set again for each case, so a 2 in keep can only come from the run under
    // test.
    int32_t keep = var("keep", 1), after = var("after", 0);
    Ic ic;
    ic.put(OpCpy, keep, tok("2"));  // runs before the error
    c.build(ic);
    ic.put(OpCpy, after, tok("1"));  // must not run
    ic.put(OpEnd);
    RunResult r = ic.run();
    EXPECT_EQ(r.rc, 1) << c.what;
    // rfind with position 0 matches only at the start of the output, so nothing may be printed
    // ahead of the error line.
    EXPECT_EQ(r.out.rfind(std::string("runtime error : ") + c.message, 0), 0u) << c.what << ": " << r.out;
    // A single line feed means that the run stops at the first error and reports it once.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << c.what << ": " << r.out;
    EXPECT_EQ(val("after"), 0) << c.what;

    // The next program sees the slots as the failed run left them.
    Ic next;
    // This program does not set keep itself. It prints 2 only if the failed run's copy survived
    // both the error and the loading of a new program.
    next.put(OpPrint, keep);
    next.put(OpEnd);
    EXPECT_EQ(next.run().out, "2\n") << c.what;
  }
}

// The group must be rejected as a whole before the call runs: the exact comparison shows that the
// "x" of the format is never printed.
TEST(Errors, CallGroupCutByTheEnd) {
  Ic ic;
  ic.put(OpPrintf5, tok("r"), tok("\"x\""));
  ic.put(OpEnd);
  EXPECT_EQ(ic.run().out, "runtime error : bad instruction\n");
}

// Runs in a child with little address space, so that the allocation fails
// however the machine overcommits.
void allocateTooMuch() {
  // The limit is 256 MiB, while 2^30 elements of four bytes need 4 GiB.
  rlimit lim = {256 << 20, 256 << 20};
  setrlimit(RLIMIT_AS, &lim);
  Ic ic;
  ic.put(OpArrNew, tok("arr"), var("big", 1 << 30));
  ic.put(OpEnd);
  RunResult r = ic.run();
  // The outcome goes back to the parent as the exit status: 0 if the run failed with exactly this
  // message, 2 otherwise.
  std::exit(r.rc == 1 && r.out == "runtime error : out of memory for an array of 1073741824\n" ? 0 : 2);
}

// EXPECT_EXIT runs the function in a child process, so the lowered address space limit does not
// reach the other tests.
TEST(Errors, ArrayThatCannotBeAllocated) {
  EXPECT_EXIT(allocateTooMuch(), testing::ExitedWithCode(0), "");
}

// The instruction is given no line, and the message then ends without the "(line N)" part.
TEST(Errors, LineIsLeftOutWhenUnknown) {
  Ic ic;
  ic.put(OpDiv, tok("r"), tok("1"), tok("0"));
  EXPECT_EQ(ic.run().out, "runtime error : division by zero\n");
}

}  // namespace
