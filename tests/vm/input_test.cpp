// OpInput: numbers from standard input into a slot.
#include <climits>
#include <cstdio>

#include "ic_fixture.h"
#include "tests/support/files.h"

namespace {

TEST(Exec, InputTruncatesAndHoldsOutOfRangeValues) {
  TempDir dir;
  writeFile(dir / "opinput.txt",
            "3.9 -3.9 1e3 2147483647.9 -2147483648.9 2147483648 1e300 nan zz 8");
  ASSERT_NE(std::freopen((dir / "opinput.txt").c_str(), "r", stdin), nullptr);

  // Each run reads one word of the file, and the next run goes on behind it. "zz" stores 0 and is
  // used up, since 8 comes next; the eleventh read finds the file at its end and stores 0 as well.
  const int32_t expect[] = {3, -3, 1000, INT_MAX, INT_MIN, INT_MIN, INT_MIN, INT_MIN, 0, 8, 0};
  int32_t x = var("x", 0);
  for (int32_t e : expect) {
    Ic ic;
    ic.put(OpInput, x, tok("0"));
    ic.put(OpEnd);
    ASSERT_EQ(ic.run().rc, 0);
    EXPECT_EQ(val("x"), e);
  }
  Ic ic;
  ic.put(OpInput, x, tok("\"n? \""));
  ic.put(OpEnd);
  EXPECT_EQ(ic.run().out, "n? ");
}

}  // namespace
