// The executor's core opcodes on hand-built ic.
#include <climits>

#include "ic_fixture.h"
#include "vm/objects.h"

namespace {

// For each case a and b are loaded into variables, and expect is what the destination slot must
// hold after the run.
struct BinCase {
  Opcode op;
  int32_t a, b, expect;
};

// Arithmetic wraps modulo 2^32, and division truncates toward zero, so -7 / 2 is -3 with remainder
// -1. INT_MIN / -1 has no 32-bit result and traps on x86, so it needs its own path: quotient
// INT_MIN, remainder 0. Shifts keep the sign and use the low five bits of the count: 33 shifts by
// 1, -1 by 31 and 32 by 0.
TEST(Exec, ArithmeticComparisonsAndBits) {
  const BinCase cases[] = {
      {OpAdd, INT_MAX, 1, INT_MIN},
      {OpSub, INT_MIN, 1, INT_MAX},
      {OpMul, 65536, 65536, 0},
      {OpMul, INT_MAX, 2, -2},
      {OpMul, -46341, 46341, 2147479015},  // -2147488281 mod 2^32
      {OpDiv, 7, -2, -3},
      {OpMod, 7, -2, 1},
      {OpDiv, -7, 2, -3},
      {OpMod, -7, 2, -1},
      {OpDiv, INT_MIN, -1, INT_MIN},
      {OpMod, INT_MIN, -1, 0},
      {OpDiv, INT_MIN, 1, INT_MIN},
      {OpMod, 5, INT_MIN, 5},
      {OpShr, -8, 1, -4},
      {OpShr, 1, 33, 0},
      {OpShr, 8, 33, 4},
      {OpShr, INT_MIN, 31, -1},
      {OpShr, 8, -1, 0},
      {OpShr, 8, 32, 8},
      {OpAnd, 12, 10, 8},
      {OpXor, 12, 10, 6},
      {OpXor, -1, 5, -6},
      {OpCeq, 3, 3, 1},
      {OpCeq, 3, 4, 0},
      {OpCne, 3, 4, 1},
      {OpCne, 3, 3, 0},
      {OpClt, -1, 1, 1},
      {OpClt, 1, -1, 0},
      {OpClt, 2, 2, 0},
      {OpCge, 2, 2, 1},
      {OpCge, INT_MIN, INT_MAX, 0},
      {OpCle, 2, 2, 1},
      {OpCle, 3, 2, 0},
      {OpCgt, 0, -1, 1},
      {OpCgt, 2, 2, 0},
  };
  for (const BinCase& c : cases) {
    // The destination starts at 12345, which no case expects, so an opcode that fails to write its
    // result is noticed.
    int32_t a = var("a", c.a), b = var("b", c.b), r = var("r", 12345);
    Ic ic;
    ic.put(c.op, r, a, b);
    ic.put(OpEnd);
    RunResult res = ic.run();
    ASSERT_EQ(res.rc, 0) << res.out;
    EXPECT_EQ(val("r"), c.expect) << opcodeName(c.op) << " " << c.a << " " << c.b;
  }
}

// x wraps from INT_MAX to INT_MIN in OpInc, c takes that value, and the subtraction wraps x back
// to INT_MAX.
TEST(Exec, UnaryOpsAndCopies) {
  int32_t x = var("x", INT_MAX), n = var("n", INT_MIN), m = var("m", 0), c = var("c", 0);
  Ic ic;
  ic.put(OpInc, x);
  ic.put(OpNeg, m, n);
  ic.put(OpCpy, c, x);
  ic.put(OpSub, x, x, tok("1"));  // the destination is also a source
  ic.put(OpEnd);
  ASSERT_EQ(ic.run().rc, 0);
  EXPECT_EQ(val("x"), INT_MAX);
  EXPECT_EQ(val("m"), INT_MIN);  // the most negative value is its own negation
  EXPECT_EQ(val("c"), INT_MIN);
}

// The same temporary receives all six results in turn. A comparison that does not hold must
// therefore write 0: a 1 left over from the one before would raise the sum above 3.
TEST(Exec, ComparisonsCountHowManyHold) {
  int32_t a = var("a", 3), b = var("b", 5), s = var("s", 0), t = var("_t0", 0);
  Ic ic;
  for (Opcode op : {OpCeq, OpCne, OpClt, OpCge, OpCle, OpCgt}) {
    ic.put(op, t, a, b);
    ic.put(OpAdd, s, s, t);
  }
  ic.put(OpEnd);
  ASSERT_EQ(ic.run().rc, 0);
  EXPECT_EQ(val("s"), 3);  // !=, <, <=
}

struct JumpCase {
  Opcode op;
  int32_t a, b;
  bool taken;
};

TEST(Exec, ConditionalJumps) {
  const JumpCase cases[] = {
      {OpJeq, 2, 2, true},  {OpJeq, 2, 3, false}, {OpJne, 2, 3, true}, {OpJne, 2, 2, false},
      {OpJlt, -5, 2, true}, {OpJlt, 2, 2, false}, {OpJge, 2, 2, true}, {OpJge, -5, 2, false},
      {OpJle, 2, 2, true},  {OpJle, 3, 2, false}, {OpJgt, 3, 2, true}, {OpJgt, 2, 2, false},
  };
  for (const JumpCase& c : cases) {
    int32_t a = var("a", c.a), b = var("b", c.b), r = var("r", 0);
    Ic ic;
    // A jump names its label by token, followed by the target as a word index. With five words per
    // instruction the jump is at 0, the copy at 5 and OpEnd at 10, so r stays 0 exactly when the
    // jump is taken.
    ic.put(c.op, tok("_l0"), 10, a, b);
    ic.put(OpCpy, r, tok("1"));
    ic.put(OpEnd);
    ASSERT_EQ(ic.run().rc, 0);
    EXPECT_EQ(val("r"), c.taken ? 0 : 1) << opcodeName(c.op) << " " << c.a << " " << c.b;
  }
}

// The step wraps as well: INT_MAX becomes INT_MIN, which is below the limit 0, so the jump is
// taken.
TEST(Exec, LoopAndGoto) {
  // OpLoop counts with the new value and jumps only while it stays below.
  const struct {
    int32_t from, limit, after;
    bool taken;
  } loops[] = {{9, 10, 10, false}, {8, 10, 9, true}, {INT_MAX, 0, INT_MIN, true}};
  for (const auto& c : loops) {
    int32_t i = var("i", c.from), n = var("n", c.limit), r = var("r", 0);
    Ic ic;
    ic.put(OpLoop, tok("_l0"), 10, i, n);
    ic.put(OpCpy, r, tok("1"));
    ic.put(OpEnd);
    ASSERT_EQ(ic.run().rc, 0);
    EXPECT_EQ(val("i"), c.after);
    EXPECT_EQ(val("r"), c.taken ? 0 : 1) << c.from << " " << c.limit;
  }

  // A backward loop, and a goto over an instruction to the OpEnd.
  int32_t i = var("i", 0), n = var("n", 1000), s = var("s", 0);
  // The instructions start at words 0, 5, 10, 15 and 20. The loop returns to 0 while i is below
  // 1000 and adds up 0 to 999, which is 499500. The goto to 20 must skip the copy at 15, or the
  // sum would be cleared.
  Ic ic;
  ic.put(OpAdd, s, s, i);
  ic.put(OpLoop, tok("_l0"), 0, i, n);
  ic.put(OpGoto, tok("_l1"), 20);
  ic.put(OpCpy, s, tok("0"));
  ic.put(OpEnd);
  ASSERT_EQ(ic.run().rc, 0);
  EXPECT_EQ(val("i"), 1000);
  EXPECT_EQ(val("s"), 499500);
}

// A variable holds a handle to its array, so OpCpy shares the array and does not duplicate it.
// OpArrNew puts a new, zero-filled array in a, which is why r2 reads 0 while b still reaches the
// 7.
TEST(Exec, ArraysOldAndNew) {
  int32_t a = var("a", 0), b = var("b", 0), n = var("n", 3), i = var("i", 2);
  int32_t r1 = var("r1", -1), r2 = var("r2", -1), r3 = var("r3", -1);
  Ic ic;
  ic.put(OpArrNew, a, n);
  ic.put(OpArrGet, a, i, r1);
  ic.put(OpArrSet, a, i, tok("7"));
  ic.put(OpCpy, b, a);
  ic.put(OpArrNew, a, n);  // the same declaration again: a new array
  ic.put(OpArrGet, a, i, r2);
  ic.put(OpArrGet, b, i, r3);
  ic.put(OpEnd);
  ASSERT_EQ(ic.run().rc, 0);
  EXPECT_EQ(val("r1"), 0);
  EXPECT_EQ(val("r2"), 0);
  EXPECT_EQ(val("r3"), 7);  // the copy still sees the old array
  EXPECT_NE(val("a"), val("b"));
}

// The same block of three values is used twice. In the array of four the last element keeps its 0;
// in the array of two the third value is dropped without an error.
TEST(Exec, ArrayInitialiserFillsAndIsCutToTheArray) {
  const int32_t list[] = {1, -2, 3};
  int32_t block = objNewBlock(list, 3);
  int32_t a = var("a", 0), c = var("c", 0);
  Ic ic;
  ic.put(OpArrNew, a, tok("4"));
  ic.put(OpArrInit, a, block, 3);
  ic.put(OpArrNew, c, tok("2"));
  ic.put(OpArrInit, c, block, 3);
  ic.put(OpEnd);
  ASSERT_EQ(ic.run().rc, 0);
  Obj* oa = objGet(val("a"), ObjArray);
  Obj* oc = objGet(val("c"), ObjArray);
  ASSERT_TRUE(oa && oc);
  EXPECT_EQ(std::vector<int32_t>(oa->data, oa->data + oa->count),
            (std::vector<int32_t>{1, -2, 3, 0}));
  EXPECT_EQ(std::vector<int32_t>(oc->data, oc->data + oc->count), (std::vector<int32_t>{1, -2}));
  EXPECT_EQ(oc->count, 2u);
}

// OpPrint and OpPrints end their line themselves; OpPrs does not, so its parts join up until
// OpPrlf.
TEST(Exec, Prints) {
  int32_t x = var("x", -42);
  Ic ic;
  ic.put(OpPrint, x);
  ic.put(OpPrints, tok("\"line\""));
  ic.put(OpPrs, tok("\"a\""));
  ic.put(OpPrsp);
  ic.put(OpPrs, tok("\"b\""));
  ic.put(OpPrlf);
  ic.put(OpEnd);
  RunResult r = ic.run();
  EXPECT_EQ(r.rc, 0);
  EXPECT_EQ(r.out, "-42\nline\na b\n");
}

TEST(Exec, TimeCountsFromTheStartClockAndWritesNothing) {
  int32_t t = var("_t1", 77);
  // The ic is written straight into the buffer because this test calls exec itself, to choose the
  // start clock. The cleared words serve as the unused operands.
  std::memset(icBuf, 0, sizeof icBuf);
  icBuf[0] = OpTime;
  icBuf[1] = t;
  icBuf[5] = OpEnd;
  icCount = 10;
  testing::internal::CaptureStdout();
  // The start lies 1234 ms in the past. The clock may tick once between this reading and the
  // opcode, hence the two accepted outputs.
  ASSERT_EQ(exec(vClockMs() - 1234), 0);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(out == "time: 1.234[sec]\n" || out == "time: 1.235[sec]\n") << out;
  EXPECT_EQ(val("_t1"), 77);
}

// The result is the number of characters printed, line feed included: 3 for "ab\n", 6 for "10,20;"
// and 14 for the six numbers.
TEST(Exec, PrintfCallsTakeTwoOrSixWords) {
  int32_t r = var("r", 0), a = var("a", 10), b = var("b", 20);
  Ic ic;
  ic.put(OpPrintf, r, tok("\"ab\\n\""));
  ic.put(OpPrintf, var("r2", 0), tok("\"%d,%d;\""), a, b);
  // OpPrintf5 has room for two values of its own; the OpArgs behind it supplies the other four, in
  // order.
  ic.put(OpPrintf5, var("r5", 0), tok("\"%d %d %d %d %d %d\\n\""), a, b);
  ic.put(OpArgs, tok("1"), tok("2"), tok("3"), tok("4"));
  ic.put(OpPrint, r);
  ic.put(OpEnd);
  RunResult res = ic.run();
  ASSERT_EQ(res.rc, 0) << res.out;
  EXPECT_EQ(res.out, "ab\n10,20;10 20 1 2 3 4\n3\n");
  EXPECT_EQ(val("r2"), 6);
  EXPECT_EQ(val("r5"), 14);
}

TEST(Exec, PrintfReadsNoWordsOfTheNextInstruction) {
  // A jump target after an OpPrintf is no token code; it must not be read.
  Ic ic;
  ic.put(OpPrintf, var("r", 0), tok("\"x\""));
  // This jump at word 5 goes to OpEnd at word 15 and passes over the second goto. Taking its 15
  // for a value of the printf before it would end the run with an error.
  ic.put(OpGoto, tok("_l0"), 15);
  ic.put(OpGoto, tok("_l0"), 15);
  ic.put(OpEnd);
  RunResult res = ic.run();
  EXPECT_EQ(res.rc, 0);
  EXPECT_EQ(res.out, "x");
}

// Running off the last instruction is a normal end with result 0, not an error.
TEST(Exec, ProgramWithoutOpEndEndsWhereTheIcDoes) {
  Ic ic;
  ic.put(OpPrint, tok("5"));
  RunResult res = ic.run();
  EXPECT_EQ(res.rc, 0);
  EXPECT_EQ(res.out, "5\n");
}

}  // namespace
