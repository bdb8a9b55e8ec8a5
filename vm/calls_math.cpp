// Math and utility built-ins: fixed point, the 64-bit multiply-and-shift,
// random numbers, arg-max over an array slice, and the two that write their
// argument slots.
#include "runtime/vesk.h"
#include "vm/calls.h"
#include "vm/objects.h"
#include "vm/vmerror.h"

CALL_HANDLER(Ff16Sqrt) {
  V[ins[1]] = vFf16Sqrt(callArg(ins, V, 1));
  return 0;
}

CALL_HANDLER(Ff16Sin) {
  V[ins[1]] = vFf16Sin(callArg(ins, V, 1));
  return 0;
}

CALL_HANDLER(Ff16Cos) {
  V[ins[1]] = vFf16Cos(callArg(ins, V, 1));
  return 0;
}

CALL_HANDLER(Mul64Shr) {
  V[ins[1]] = vMul64Shr(callArg(ins, V, 1), callArg(ins, V, 2), callArg(ins, V, 3));
  return 0;
}

CALL_HANDLER(Rnd) {
  int32_t n = callArg(ins, V, 1);
  if (n == 0) return vmFail("vRnd(0) has no result");
  V[ins[1]] = vRnd(n);
  return 0;
}

namespace {

// The elements of an arg-max call's array, or null after vmFail() when the
// argument is no array or a non-empty range leaves it.
const int32_t* argMaxArray(const int32_t* ins, const int32_t* V, const char* name) {
  int32_t h = callArg(ins, V, 1), i0 = callArg(ins, V, 2), i1 = callArg(ins, V, 3);
  Obj* a = objGet(h, ObjArray);
  if (!a) {
    vmFail("%s of something that is no array: %s %d", name, objKindName(h), h);
    return nullptr;
  }
  if (i0 < i1 && (i0 < 0 || static_cast<uint32_t>(i1) > a->count)) {
    vmFail("%s range %d to %d outside array of %u", name, i0, i1, a->count);
    return nullptr;
  }
  return a->data;
}

}  // namespace

CALL_HANDLER(ArgMaxLstInt) {
  const int32_t* a = argMaxArray(ins, V, "vArgMaxLstInt");
  if (!a) return 1;
  V[ins[1]] = vArgMaxLstInt(a, callArg(ins, V, 2), callArg(ins, V, 3));
  return 0;
}

CALL_HANDLER(ArgMaxRndInt) {
  const int32_t* a = argMaxArray(ins, V, "vArgMaxRndInt");
  if (!a) return 1;
  V[ins[1]] = vArgMaxRndInt(a, callArg(ins, V, 2), callArg(ins, V, 3));
  return 0;
}

CALL_HANDLER(UpdateMinMax) {
  VUpdateMinMax(&V[callArgWord(ins, 1)], &V[callArgWord(ins, 2)], callArg(ins, V, 3));
  return 0;
}

CALL_HANDLER(SwapTmp) {
  VSwapTmp(&V[callArgWord(ins, 1)], &V[callArgWord(ins, 2)], &V[callArgWord(ins, 3)]);
  return 0;
}
