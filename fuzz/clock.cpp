// The fuzz builds' platform clock, linked in place of the POSIX one: a
// sleep returns at once and only moves a simulated clock on, so music and
// waits cost no time; past a total (or too many sleeps) the input is
// stopped, since vWait(-1) and a long tune would otherwise never end. The
// total is ten simulated seconds: an animation that fills its window every
// frame costs real time per frame under the sanitizers, and a minute of
// frames ran past the per-input timeout. The player's engine sleeps on a
// thread of its own, which cannot be stopped by a throw: past the total it
// interrupts the run as Ctrl+C does, and the music stops.
#include <atomic>
#include <thread>

#include "fuzz/harness.h"
#include "runtime/platform/clock.h"
#include "runtime/vesk.h"

namespace {
constexpr int64_t MaxSleptMs = 10000;
constexpr int64_t MaxSleeps = 200000;
const std::thread::id inputThread = std::this_thread::get_id();
}  // namespace

std::atomic<int64_t> fuzzSleptMs;
std::atomic<int64_t> fuzzSleeps;

extern "C" void vPlatSleep(int32_t ms) {
  if (ms > 0) fuzzSleptMs += ms;
  if (fuzzSleptMs <= MaxSleptMs && ++fuzzSleeps <= MaxSleeps) return;
  if (std::this_thread::get_id() != inputThread) {
    vInterrupt();
    return;
  }
  throw FuzzStop{};
}

extern "C" int32_t vPlatClockMs(void) { return static_cast<int32_t>(fuzzSleptMs); }
