// Console built-ins: printf, the time since the run began and reading a
// number.
#include <cstdio>

#include "runtime/vesk.h"
#include "vm/calls.h"
#include "vm/exec.h"
#include "vm/number_input.h"
#include "vm/objects.h"
#include "vm/printf.h"
#include "vm/vmerror.h"

NumberReader numberReader;

namespace {

// The format is argument 1; values is 2 for OpPrintf, 6 for OpPrintf5.
int printfCall(const int32_t* ins, int32_t* V, int values) {
  int32_t format = callArg(ins, V, 1);
  const char* fmt = objText(format);
  if (!fmt) return vmNotText(format);
  int32_t words[6] = {};
  for (int k = 0; k < values; k++) words[k] = callArg(ins, V, 2 + k);
  int32_t printed;
  if (vmPrintf(fmt, words, values, &printed)) return 1;
  V[ins[1]] = printed;
  return 0;
}

}  // namespace

CALL_HANDLER(Printf) { return printfCall(ins, V, 2); }

CALL_HANDLER(Printf5) { return printfCall(ins, V, 6); }

// Also the statement "time;", whose op1 is 0: nothing is stored.
CALL_HANDLER(Time) {
  (void)ins, (void)V;
  std::printf("time: %.3f[sec]\n", (vClockMs() - execStartClock) / 1000.0);
  return 0;
}

CALL_HANDLER(Input) {
  int32_t p = callArg(ins, V, 1);
  const char* prompt = nullptr;
  if (p != 0 && !(prompt = objText(p))) return vmNotText(p);
  double r = numberReader ? numberReader(prompt) : vInput(vMainArg, prompt);
  if (vmInterruptedCall()) return 1;
  V[ins[1]] = r > -2147483649.0 && r < 2147483648.0 ? static_cast<int32_t>(r) : INT32_MIN;
  return 0;
}
