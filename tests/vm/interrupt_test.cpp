// The executor stop: an interrupt from another thread ends an endless run
// at its next dispatch, one raised before the run stops it at its first
// instruction, and the next run after clearing goes on as usual.
#include <chrono>
#include <thread>

#include "ic_fixture.h"
#include "vm/interrupt.h"

namespace {

void interrupt() {
  vInterrupt();
  execInterrupt();
}

TEST(ExecInterrupt, StopsAnEndlessRunFromAnotherThread) {
  Ic ic;
  ic.put(OpInc, tok("n"), 0, 0, 0, 1);
  ic.put(OpGoto, tok("top"), 0, 0, 0, 2);  // target 0, set below
  ic.put(OpEnd);
  std::thread later([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    interrupt();
  });
  RunResult r = ic.run();
  later.join();
  EXPECT_EQ(r.rc, 1);
  EXPECT_TRUE(r.out == "runtime error : interrupted (line 1)\n" ||
              r.out == "runtime error : interrupted (line 2)\n")
      << r.out;
  EXPECT_GT(val("n"), 0);
  vInterruptClear();
}

TEST(ExecInterrupt, RaisedBeforeTheRunStopsItsFirstInstruction) {
  Ic ic;
  ic.put(OpPrint, tok("7"), 0, 0, 0, 3);
  ic.put(OpEnd);
  interrupt();
  RunResult stopped = ic.run();
  EXPECT_EQ(stopped.rc, 1);
  EXPECT_EQ(stopped.out, "runtime error : interrupted (line 3)\n");
  vInterruptClear();
  RunResult again = ic.run();
  EXPECT_EQ(again.rc, 0);
  EXPECT_EQ(again.out, "7\n");
}

}  // namespace
