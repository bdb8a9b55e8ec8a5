// Division by a Divisor's reciprocal against the divide instruction: every
// pair of edge values, and many random ones.
#include "vm/divisor.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <vector>

namespace {

void expectDivides(int32_t n, int32_t d) {
  Divisor k(d);
  ASSERT_EQ(divisorValue(k), d);
  ASSERT_EQ(quotientOf(n, k), n / d) << n << " / " << d;
  ASSERT_EQ(remainderOf(n, k), n % d) << n << " % " << d;
}

TEST(Divisor, GivesWhatTheDivideInstructionGives) {
  std::vector<int32_t> edges = {
      0,       1,           -1,      2,          -2,    3,      -3,
      7,       -7,          127773,  1000000007, 65536, -65536, (1 << 30) + 1,
      INT_MAX, INT_MAX - 1, INT_MIN, INT_MIN + 1};
  for (int32_t n : edges)
    for (int32_t d : edges)
      if (d != 0 && d != -1) expectDivides(n, d);
  std::mt19937 rng(7);
  for (int i = 0; i < 1000000; i++) {
    int32_t n = static_cast<int32_t>(rng()), d = static_cast<int32_t>(rng());
    d >>= rng() % 32;  // small divisors as often as large ones
    if (d != 0 && d != -1) expectDivides(n, d);
  }
}

}  // namespace
