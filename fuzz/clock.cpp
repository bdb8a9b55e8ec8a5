// The fuzz builds' platform clock, linked in place of the POSIX one: a
// sleep returns at once and only moves a simulated clock on, so music and
// waits cost no time; past a total (or too many sleeps) the input is
// stopped, since vWait(-1) and a long tune would otherwise never end. The
// total is ten simulated seconds: an animation that fills its window every
// frame costs real time per frame under the sanitizers, and a minute of
// frames ran past the per-input timeout.
#include "fuzz/harness.h"
#include "runtime/platform/clock.h"

namespace {
constexpr int64_t MaxSleptMs = 10000;
constexpr int64_t MaxSleeps = 200000;
}  // namespace

int64_t fuzzSleptMs;
int64_t fuzzSleeps;

extern "C" void vPlatSleep(int32_t ms) {
  if (ms > 0) fuzzSleptMs += ms;
  if (fuzzSleptMs > MaxSleptMs || ++fuzzSleeps > MaxSleeps) throw FuzzStop{};
}

extern "C" int32_t vPlatClockMs(void) { return static_cast<int32_t>(fuzzSleptMs); }
