// The integer math built-ins of the C library, on their documented values.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "runtime/vesk.h"

namespace {

struct MathCase {
  int32_t (*fn)(int32_t);
  const char* name;
  int32_t arg, expect;
};

TEST(Math, FixedPointValues) {
  const MathCase cases[] = {
      {vFf16Sqrt, "sqrt", 0, 0},          {vFf16Sqrt, "sqrt", 1, 256},
      {vFf16Sqrt, "sqrt", 65536, 65536},  {vFf16Sqrt, "sqrt", 131072, 92681},
      {vFf16Sqrt, "sqrt", 262144, 131072}, {vFf16Sqrt, "sqrt", INT_MAX, 11863283},
      {vFf16Sqrt, "sqrt", -1, INT_MIN},   {vFf16Sqrt, "sqrt", INT_MIN, INT_MIN},
      {vFf16Sin, "sin", 0, 0},            {vFf16Sin, "sin", 4096, 25079},
      {vFf16Sin, "sin", 8192, 46340},     {vFf16Sin, "sin", 16384, 65536},
      {vFf16Sin, "sin", 32768, 0},        {vFf16Sin, "sin", 49152, -65536},
      {vFf16Sin, "sin", 65536, 0},        {vFf16Sin, "sin", -8192, -46340},
      {vFf16Cos, "cos", 0, 65536},        {vFf16Cos, "cos", 4096, 60547},
      {vFf16Cos, "cos", 8192, 46340},     {vFf16Cos, "cos", 16384, 0},
      {vFf16Cos, "cos", 32768, -65536},
  };
  for (const MathCase& c : cases) EXPECT_EQ(c.fn(c.arg), c.expect) << c.name << "(" << c.arg << ")";
}

TEST(Math, Mul64Shr) {
  EXPECT_EQ(vMul64Shr(196608, 163840, 16), 491520);  // 3.0 * 2.5
  EXPECT_EQ(vMul64Shr(100000, 100000, 32), 2);
  EXPECT_EQ(vMul64Shr(100000, 100000, 64), 1410065408);  // low 32 bits of 1e10
  EXPECT_EQ(vMul64Shr(100000, 100000, 96), 2);           // only the low six bits count
  EXPECT_EQ(vMul64Shr(-65536, 65536, 16), -65536);       // arithmetic shift
  EXPECT_EQ(vMul64Shr(INT_MIN, INT_MIN, 62), 1);
}

TEST(Math, RandomSequence) {
  vRndState = 2463534242u;
  EXPECT_EQ(vRnd(10), 5);
  EXPECT_EQ(vRndState, 723471715u);
  vRnd(1);
  EXPECT_EQ(vRndState, 2497366906u);
  // A negative n is a large unsigned modulus: the result may read negative.
  EXPECT_EQ(vRnd(-1), static_cast<int32_t>(2064144800u % 4294967295u));
  EXPECT_EQ(vRndState, 2064144800u);
  // The C library's vRnd(0) is 0 and still takes its step.
  uint32_t before = vRndState;
  EXPECT_EQ(vRnd(0), 0);
  EXPECT_NE(vRndState, before);
}

TEST(Math, ArgMaxLast) {
  const int32_t a[] = {3, 7, 7, 1};
  EXPECT_EQ(vArgMaxLstInt(a, 0, 4), 2);
  EXPECT_EQ(vArgMaxLstInt(a, 0, 2), 1);
  EXPECT_EQ(vArgMaxLstInt(a, 3, 4), 3);
  EXPECT_EQ(vArgMaxLstInt(a, 2, 2), 2);
  EXPECT_EQ(vArgMaxLstInt(nullptr, 5, 1), 5);  // empty: the array is not read
}

TEST(Math, ArgMaxRandomPicksEachMaximumAndStepsOnce) {
  const int32_t a[] = {3, 7, 1, 7, 7, 2};
  const int32_t maxima[] = {1, 3, 4};
  std::vector<int> seen(6);
  vRndState = 2463534242u;
  for (int k = 0; k < 300; k++) {
    uint32_t s = vRndState;
    int32_t r = vArgMaxRndInt(a, 0, 6);
    ASSERT_TRUE(r == 1 || r == 3 || r == 4) << r;
    // The (rnd(3) + 1)-th maximum from the first one.
    vRndState = s;
    int32_t pick = vRnd(3);
    EXPECT_EQ(r, maxima[pick]);
    seen[r]++;
  }
  EXPECT_GT(seen[1], 0);
  EXPECT_GT(seen[3], 0);
  EXPECT_GT(seen[4], 0);

  const int32_t one[] = {5};
  uint32_t s = vRndState;
  EXPECT_EQ(vArgMaxRndInt(one, 0, 1), 0);
  EXPECT_NE(vRndState, s);  // one step even for a single maximum
  s = vRndState;
  EXPECT_EQ(vArgMaxRndInt(one, 1, 1), 1);
  EXPECT_EQ(vRndState, s);  // an empty slice draws nothing
}

TEST(Math, UpdateMinMaxAndSwap) {
  int32_t lo = 10, hi = 0;
  VUpdateMinMax(&lo, &hi, 5);
  EXPECT_EQ(lo, 5);
  EXPECT_EQ(hi, 5);
  VUpdateMinMax(&lo, &hi, 5);
  EXPECT_EQ(lo, 5);
  EXPECT_EQ(hi, 5);
  VUpdateMinMax(&lo, &hi, -3);
  EXPECT_EQ(lo, -3);
  EXPECT_EQ(hi, 5);

  int32_t x = 1, y = 2, t = 0;
  VSwapTmp(&x, &y, &t);
  EXPECT_EQ(x, 2);
  EXPECT_EQ(y, 1);
  EXPECT_EQ(t, 1);
  VSwapTmp(&x, &x, &t);
  EXPECT_EQ(x, 2);
  EXPECT_EQ(t, 2);
}

}  // namespace
