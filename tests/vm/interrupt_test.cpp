// The executor stop: an interrupt from another thread ends an endless run
// at its next dispatch, one raised before the run stops it at its first
// instruction, and the next run after clearing goes on as usual.
#include "vm/interrupt.h"

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <thread>

#include "ic_fixture.h"

namespace {

void interrupt() {
  vInterrupt();
  execInterrupt();
}

// A run that ignores the stop would spin until ctest's limit: an alarm ends
// the test within seconds instead (a bound for a loaded machine).
constexpr unsigned StopWithinSeconds = 10;
void tooLate(int) {
  const char m[] = "the run did not stop at the interrupt\n";
  if (write(STDERR_FILENO, m, sizeof m - 1) < 0) {
    // nothing more to say
  }
  _exit(1);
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
      {"fused run",
       [](Ic& ic) {
         ic.put(OpInc, tok("n"), 0, 0, 0, 1);
         ic.put(OpGoto, tok("top"), 0, 0, 0, 2);
       }},
      {"jump to itself",
       [](Ic& ic) {
         ic.put(OpInc, tok("n"), 0, 0, 0, 1);
         ic.put(OpGoto, tok("top"), IcInstrWords, 0, 0, 2);
       }},
      // A twin that carries n and the counter in registers: some 4e9 passes.
      {"carried loop",
       [](Ic& ic) {
         ic.put(OpInc, tok("n"), 0, 0, 0, 1);
         ic.put(OpLoop, tok("top"), 0, var("li", INT_MIN), var("lim", INT_MAX), 2);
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
    struct sigaction sa {}, before {};
    sa.sa_handler = tooLate;
    sigaction(SIGALRM, &sa, &before);
    alarm(StopWithinSeconds);
    RunResult r = ic.run();
    alarm(0);
    sigaction(SIGALRM, &before, nullptr);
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
