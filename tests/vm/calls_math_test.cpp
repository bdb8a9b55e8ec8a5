// The math and utility built-in calls: arguments from the call instruction,
// results and written slots.
#include <climits>

#include "ic_fixture.h"
#include "vm/objects.h"

namespace {

// The inputs are first put in variables, so a call reads them from slots; opcodes with fewer
// inputs are given zeros for the rest.
struct CallCase {
  Opcode op;
  int32_t a, b, c, expect;
};

// The values are 16.16 fixed point: 196608 * 163840 is 3.0 * 2.5, and shifted right by 16 it gives
// 491520, which is 7.5. An angle of 65536 is a full turn, so -8192 is minus 45 degrees. A shift by
// 64 acts as a shift by 0 and leaves the low 32 bits of 10^10, 1410065408.
TEST(CallsMath, ResultsGoToOperandOne) {
  const CallCase cases[] = {
      {OpFf16Sqrt, 131072, 0, 0, 92681},        {OpFf16Sqrt, -1, 0, 0, INT_MIN},
      {OpFf16Sin, -8192, 0, 0, -46340},         {OpFf16Cos, 4096, 0, 0, 60547},
      {OpMul64Shr, 196608, 163840, 16, 491520}, {OpMul64Shr, 100000, 100000, 64, 1410065408},
  };
  for (const CallCase& c : cases) {
    int32_t r = var("_t0", 0);
    Ic ic;
    ic.put(c.op, r, var("a", c.a), var("b", c.b), var("c", c.c));
    ic.put(OpEnd);
    ASSERT_EQ(ic.run().rc, 0);
    EXPECT_EQ(val("_t0"), c.expect) << opcodeName(c.op) << " " << c.a;
  }
}

// One step takes the state from 2463534242 to 723471715, and the result is that state modulo 10,
// so 5.
TEST(CallsMath, RandomFromTheProcessState) {
  vRndState = 2463534242u;
  Ic ic;
  ic.put(OpRnd, var("r", 0), tok("10"));
  ic.put(OpEnd);
  ASSERT_EQ(ic.run().rc, 0);
  EXPECT_EQ(val("r"), 5);
  EXPECT_EQ(vRndState, 723471715u);
}

// The maximum 7 stands at indexes 1 and 2. The Lst form returns the later one; the Rnd form picks
// among the two with one random step. An empty range returns its start and takes no step, which is
// why the state has moved just once at the end.
TEST(CallsMath, ArgMaxOverAnArray) {
  const int32_t list[] = {3, 7, 7, 1};
  int32_t a = var("a", 0), block = objNewBlock(list, 4);
  int32_t last = var("last", -1), empty = var("empty", -1), rnd = var("rnd", -1);
  int32_t emptyRnd = var("emptyRnd", -1);
  Ic ic;
  ic.put(OpArrNew, a, tok("4"));
  ic.put(OpArrInit, a, block, 4);
  ic.put(OpArgMaxLstInt, last, a, tok("0"), tok("4"));
  ic.put(OpArgMaxLstInt, empty, a, tok("9"), tok("2"));  // empty: i0, the array untouched
  ic.put(OpArgMaxRndInt, rnd, a, tok("0"), tok("4"));
  ic.put(OpArgMaxRndInt, emptyRnd, a, tok("4"), tok("4"));
  ic.put(OpEnd);
  vRndState = 2463534242u;
  ASSERT_EQ(ic.run().rc, 0);
  EXPECT_EQ(val("last"), 2);
  EXPECT_EQ(val("empty"), 9);
  EXPECT_EQ(val("rnd"), 1 + static_cast<int32_t>(723471715u % 2));
  EXPECT_EQ(val("emptyRnd"), 4);
  EXPECT_EQ(vRndState, 723471715u);  // one step in all
}

TEST(CallsMath, UpdateMinMaxAndSwapWriteTheirSlots) {
  int32_t res = var("_t0", 99);
  int32_t lo = var("lo", 10), hi = var("hi", 0);
  int32_t x = var("x", 1), y = var("y", 2), t = var("t", 0);
  Ic ic;
  ic.put(OpUpdateMinMax, res, lo, hi, tok("5"));
  ic.put(OpSwapTmp, res, x, y, t);
  ic.put(OpEnd);
  ASSERT_EQ(ic.run().rc, 0);
  EXPECT_EQ(val("lo"), 5);
  EXPECT_EQ(val("hi"), 5);
  EXPECT_EQ(val("x"), 2);
  EXPECT_EQ(val("y"), 1);
  EXPECT_EQ(val("t"), 1);
  EXPECT_EQ(val("_t0"), 99);  // no result: operand 1 keeps its value

  // With one slot as both operands the swap must keep the value, here 2, and still leave it in the
  // temporary.
  Ic same;
  same.put(OpSwapTmp, res, x, x, t);
  same.put(OpEnd);
  ASSERT_EQ(same.run().rc, 0);
  EXPECT_EQ(val("x"), 2);
  EXPECT_EQ(val("t"), 2);
}

}  // namespace
