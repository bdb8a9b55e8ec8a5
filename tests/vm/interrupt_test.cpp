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

// Endless runs of every shape the executor dispatches differently: a plain
// handler, a fused run jumping back to its start, a jump to itself.
TEST(ExecInterrupt, StopsAnEndlessRunFromAnotherThread) {
  struct Case {
    const char* name;
    void (*build)(Ic&);
  } cases[] = {
      {"print and jump",
       [](Ic& ic) {
         ic.put(OpInc, tok("n"), 0, 0, 0, 1);
         ic.put(OpPrsp, tok("n"), 0, 0, 0, 1);
         ic.put(OpGoto, tok("top"), 0, 0, 0, 2);
       }},
      {"fused run", [](Ic& ic) {
         ic.put(OpInc, tok("n"), 0, 0, 0, 1);
         ic.put(OpGoto, tok("top"), 0, 0, 0, 2);
       }},
      {"jump to itself", [](Ic& ic) {
         ic.put(OpInc, tok("n"), 0, 0, 0, 1);
         ic.put(OpGoto, tok("top"), IcInstrWords, 0, 0, 2);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    var("n", 0);
    Ic ic;
    c.build(ic);
    ic.put(OpEnd);
    std::thread later([] {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      interrupt();
    });
    RunResult r = ic.run();
    later.join();
    EXPECT_EQ(r.rc, 1);
    EXPECT_NE(r.out.find("runtime error : interrupted (line "), std::string::npos) << r.out;
    EXPECT_GT(val("n"), 0);
    vInterruptClear();
  }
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
