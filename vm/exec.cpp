// The executor.
//
// Before a run the ic is prepared (vm/prepare.h): checked once, copied into
// `code` with each instruction's handler address, jump targets as pointers
// and runs of instructions fused into one handler (vm/fused.h). The loop
// then dispatches with one indirect jump per handler and checks only what a
// program can break at run time: divisors, array handles and indexes,
// texts.
//
// Each core opcode's effect is written once, as a step on an instruction
// p; its own handler and every run it is part of are made of these steps.
#include "vm/exec.h"

#include <cstdio>
#include <cstring>

#include "compiler/tokens.h"
#include "runtime/vesk.h"
#include "vm/calls.h"
#include "vm/ic.h"
#include "vm/objects.h"
#include "vm/prepare.h"
#include "vm/printf.h"
#include "vm/vmerror.h"

bool execFuse = true;

namespace {

Instr code[IcMaxInstrs + 1];
uint16_t ids[IcMaxInstrs + 1];

[[gnu::cold, gnu::noinline]] int arrayFail(int32_t handle, int32_t index) {
  Obj* o = objGet(handle, ObjArray);
  if (!o) return vmFail("not an array: %s %d", objKindName(handle), handle);
  return vmFail("index %d outside array of %u", index, o->count);
}

[[gnu::cold, gnu::noinline]] int textFail(int32_t value) {
  return vmFail("not a text: %s %d", objKindName(value), value);
}

[[gnu::cold, gnu::noinline]] int arrNewFail(int32_t n) {
  if (n < 0) return vmFail("negative array size %d", n);
  return vmFail("out of memory for an array of %d", n);
}

int arrInit(const Instr* in, const int32_t* V) {
  Obj* a = objGet(V[in->a], ObjArray);
  if (!a) return arrayFail(V[in->a], 0);
  Obj* b = objGet(in->b, ObjBlock);
  if (!b) return vmFail("bad initialiser block");
  uint32_t n = static_cast<uint32_t>(in->c);
  if (n > b->size) n = b->size;
  if (n > a->count) n = a->count;  // a list longer than the array is cut
  std::memcpy(a->data, b->ptr, n * sizeof(int32_t));
  return 0;
}

int input(const int32_t* in, int32_t* V) {
  const char* prompt = nullptr;
  if (V[in[2]] != 0 && !(prompt = objText(V[in[2]]))) return textFail(V[in[2]]);
  double r = vInput(vMainArg, prompt);
  V[in[1]] = r > -2147483649.0 && r < 2147483648.0 ? static_cast<int32_t>(r) : INT32_MIN;
  return 0;
}

int printfCall(const int32_t* in, int32_t* V, int nwords) {
  const char* fmt = objText(V[in[2]]);
  if (!fmt) return textFail(V[in[2]]);
  int32_t words[6] = {V[in[3]], V[in[4]]};
  if (nwords == 6)  // the OpArgs after the call
    for (int k = 0; k < 4; k++) words[2 + k] = V[in[6 + k]];
  int32_t printed;
  if (vmPrintf(fmt, words, nwords, &printed)) return 1;
  V[in[1]] = printed;
  return 0;
}

[[gnu::cold, gnu::noinline]] void reportError(const Instr* ip) {
  int32_t line = icLine[ip - code];
  if (line > 0)
    std::printf("runtime error : %s (line %d)\n", vmErrorText(), line);
  else
    std::printf("runtime error : %s\n", vmErrorText());
}

inline int32_t wrapAdd(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t wrapSub(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
inline int32_t wrapMul(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

}  // namespace

int exec(int32_t startClock) {
  static const void* const labels[HandlerCount] = {
#define OPCODE(name, num, words, operands, effect) &&L_##name,
#include "vm/opcodes.h"
#undef OPCODE
      &&L_BadOp, &&L_BadJump,
#define FUSE2(a, b) &&L_##a##_##b,
#define FUSE3(a, b, c) &&L_##a##_##b##_##c,
      VESK_FUSED(FUSE2, FUSE3)
#undef FUSE2
#undef FUSE3
  };

  int32_t len = prepare(code, ids, execFuse);
  for (int32_t i = 0; i < len; i++) code[i].handler = labels[ids[i]];

  // The value array lives in a register for the whole loop: as a known
  // address it would be rematerialised in every handler.
  int32_t* V = tokenVal;
  asm("" : "+r"(V));
  const Instr* ip = code;
  Obj* tab = objTab;
  uint32_t tabCount = objCount;

  // Every handler ends in a dispatch of its own (the build keeps GCC from
  // merging them), so each indirect jump is predicted on its own history.
#define DISPATCH() goto* ip->handler
#define NEXT(n)  \
  do {           \
    ip += (n);   \
    DISPATCH();  \
  } while (0)
#ifdef VESK_EXEC_BUDGET
  // Test builds: every taken jump spends one unit, so no run is endless.
  int32_t budget = VESK_EXEC_BUDGET;
#define SPEND(p) \
  if (--budget < 0) FAIL_AT(p, budget_spent)
#else
#define SPEND(p)
#endif
#define JUMP(p)          \
  do {                   \
    SPEND(p);            \
    ip = (p)->target;    \
    DISPATCH();          \
  } while (0)
#define FAIL_AT(p, where) \
  do {                    \
    ip = (p);             \
    goto where;           \
  } while (0)
#define FAIL_IF(x) \
  do {             \
    if (x) goto fail; \
  } while (0)
#define RELOAD_OBJECTS() \
  do {                   \
    tab = objTab;        \
    tabCount = objCount; \
  } while (0)
#define A(p) V[(p)->a]
#define B(p) V[(p)->b]
#define C(p) V[(p)->c]
#define D(p) V[(p)->d]

  // The steps: each core opcode's effect on instruction p. A step that
  // fails stops the run at p; a jump step that is taken leaves the handler.
#define STEP_Cpy(p) A(p) = B(p)
#define STEP_Ceq(p) A(p) = B(p) == C(p)
#define STEP_Cne(p) A(p) = B(p) != C(p)
#define STEP_Clt(p) A(p) = B(p) < C(p)
#define STEP_Cge(p) A(p) = B(p) >= C(p)
#define STEP_Cle(p) A(p) = B(p) <= C(p)
#define STEP_Cgt(p) A(p) = B(p) > C(p)
#define STEP_Add(p) A(p) = wrapAdd(B(p), C(p))
#define STEP_Sub(p) A(p) = wrapSub(B(p), C(p))
#define STEP_Mul(p) A(p) = wrapMul(B(p), C(p))
#define STEP_Div(p)                                        \
  do {                                                     \
    int32_t b_ = B(p), c_ = C(p);                          \
    if (c_ == 0) [[unlikely]] FAIL_AT(p, divide_by_zero);  \
    A(p) = c_ == -1 ? wrapSub(0, b_) : b_ / c_;            \
  } while (0)
#define STEP_Mod(p)                                        \
  do {                                                     \
    int32_t b_ = B(p), c_ = C(p);                          \
    if (c_ == 0) [[unlikely]] FAIL_AT(p, divide_by_zero);  \
    A(p) = c_ == -1 ? 0 : b_ % c_;                         \
  } while (0)
#define STEP_And(p) A(p) = B(p) & C(p)
#define STEP_Xor(p) A(p) = B(p) ^ C(p)
#define STEP_Shr(p) A(p) = B(p) >> (C(p) & 31)
#define STEP_Inc(p) A(p) = wrapAdd(A(p), 1)
#define STEP_Neg(p) A(p) = wrapSub(0, B(p))
#define STEP_Goto(p) JUMP(p)
#define STEP_Jeq(p) \
  do {               \
    if (C(p) == D(p)) JUMP(p); \
  } while (0)
#define STEP_Jne(p) \
  do {               \
    if (C(p) != D(p)) JUMP(p); \
  } while (0)
#define STEP_Jlt(p) \
  do {               \
    if (C(p) < D(p)) JUMP(p); \
  } while (0)
#define STEP_Jge(p) \
  do {               \
    if (C(p) >= D(p)) JUMP(p); \
  } while (0)
#define STEP_Jle(p) \
  do {               \
    if (C(p) <= D(p)) JUMP(p); \
  } while (0)
#define STEP_Jgt(p) \
  do {               \
    if (C(p) > D(p)) JUMP(p); \
  } while (0)
#define STEP_Loop(p)                \
  do {                              \
    int32_t v_ = wrapAdd(C(p), 1);  \
    C(p) = v_;                      \
    if (v_ < D(p)) JUMP(p);         \
  } while (0)
#define STEP_ArrSet(p)                                                              \
  do {                                                                              \
    uint32_t k_ = static_cast<uint32_t>(A(p)) - static_cast<uint32_t>(ObjBase);     \
    uint32_t i_ = static_cast<uint32_t>(B(p));                                      \
    if (k_ >= tabCount || i_ >= tab[k_].count) [[unlikely]] FAIL_AT(p, array_fail); \
    tab[k_].data[i_] = C(p);                                                        \
  } while (0)
#define STEP_ArrGet(p)                                                              \
  do {                                                                              \
    uint32_t k_ = static_cast<uint32_t>(A(p)) - static_cast<uint32_t>(ObjBase);     \
    uint32_t i_ = static_cast<uint32_t>(B(p));                                      \
    if (k_ >= tabCount || i_ >= tab[k_].count) [[unlikely]] FAIL_AT(p, array_fail); \
    C(p) = tab[k_].data[i_];                                                        \
  } while (0)

  DISPATCH();

  // One handler per opcode that has a step, and one per run.
#define SINGLE(op) \
  L_##op:          \
  STEP_##op(ip);   \
  NEXT(1);
  SINGLE(Cpy) SINGLE(Ceq) SINGLE(Cne) SINGLE(Clt) SINGLE(Cge) SINGLE(Cle) SINGLE(Cgt)
  SINGLE(Add) SINGLE(Sub) SINGLE(Mul) SINGLE(Div) SINGLE(Mod) SINGLE(And) SINGLE(Xor)
  SINGLE(Shr) SINGLE(Inc) SINGLE(Neg) SINGLE(Goto) SINGLE(Jeq) SINGLE(Jne) SINGLE(Jlt)
  SINGLE(Jge) SINGLE(Jle) SINGLE(Jgt) SINGLE(Loop) SINGLE(ArrSet) SINGLE(ArrGet)
#undef SINGLE
#define FUSE2(a, b)     \
  L_##a##_##b:          \
  STEP_##a(ip);         \
  STEP_##b(ip + 1);     \
  NEXT(2);
#define FUSE3(a, b, c)  \
  L_##a##_##b##_##c:    \
  STEP_##a(ip);         \
  STEP_##b(ip + 1);     \
  STEP_##c(ip + 2);     \
  NEXT(3);
  VESK_FUSED(FUSE2, FUSE3)
#undef FUSE2
#undef FUSE3

L_Print:
  std::printf("%d\n", A(ip));
  NEXT(1);
L_Time:
  std::printf("time: %.3f[sec]\n", (vClockMs() - startClock) / 1000.0);
  NEXT(1);
L_End:
  return 0;
L_Prints: {
  const char* s = objText(A(ip));
  FAIL_IF(!s && textFail(A(ip)));
  std::puts(s);
  NEXT(1);
}
L_ArrNew: {
  int32_t n = B(ip);
  int32_t h = n >= 0 ? objNewArray(n) : 0;
  FAIL_IF(!h && arrNewFail(n));
  A(ip) = h;
  RELOAD_OBJECTS();
  NEXT(1);
}
L_ArrInit:
  FAIL_IF(arrInit(ip, V));
  NEXT(1);
L_Printf:
  FAIL_IF(printfCall(ip->words, V, 2));
  NEXT(1);
L_Printf5:
  FAIL_IF(printfCall(ip->words, V, 6));
  NEXT(2);
L_Prsp:
  std::putchar(' ');
  NEXT(1);
L_Prlf:
  std::putchar('\n');
  NEXT(1);
L_Prs: {
  const char* s = objText(A(ip));
  FAIL_IF(!s && textFail(A(ip)));
  std::fputs(s, stdout);
  NEXT(1);
}
L_Input:
  FAIL_IF(input(ip->words, V));
  NEXT(1);

  // Built-in calls: one handler each, then past the whole group.
L_OpenWin:
L_SetPix:
L_Rgb8:
L_FillRect:
L_SetMode:
L_DrawLine:
L_FillOvalCent:
L_Wait:
L_Ff16Sqrt:
L_Ff16Sin:
L_Ff16Cos:
L_WinIsClose:
L_Mul64Shr:
L_ArgMaxLstInt:
L_WinCol16:
L_UpdateMinMax:
L_SwapTmp:
L_OpenWinEx:
L_EchBox:
L_Ech:
L_Rnd:
L_GetEch:
L_ArgMaxRndInt:
L_OpenPlay16:
L_PlayMml:
L_PlayRun: {
  int32_t op = ip->words[0];
  FAIL_IF(callHandlers[op](ip->words, V));
  RELOAD_OBJECTS();
  NEXT(opcodeWords(op) / IcInstrWords);
}

L_Args:
L_BadOp:
  vmFail("bad instruction");
  goto fail;
L_BadJump:
  vmFail("jump to label %s, which is no instruction of this program",
         ip->a >= 0 && ip->a < TokenSlots && tokenStr[ip->a] ? tokenStr[ip->a] : "?");
  goto fail;

divide_by_zero:
  vmFail("division by zero");
  goto fail;
#ifdef VESK_EXEC_BUDGET
budget_spent:
  vmFail("the test build's budget of %d jumps is spent", VESK_EXEC_BUDGET);
  goto fail;
#endif
array_fail:
  arrayFail(A(ip), B(ip));
fail:
  reportError(ip);
  return 1;

#undef A
#undef B
#undef C
#undef D
}
