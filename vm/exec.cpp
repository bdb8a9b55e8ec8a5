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

#include "runtime/vesk.h"
#include "vm/calls.h"
#include "vm/ic.h"
#include "vm/interrupt.h"
#include "vm/objects.h"
#include "vm/prepare.h"
#include "vm/slots.h"
#include "vm/vmerror.h"

bool execFuse = true;
int32_t execStartClock;

namespace {

Instr code[IcMaxInstrs + 1];
uint16_t ids[IcMaxInstrs + 1];

[[gnu::cold, gnu::noinline]] int arrayFail(int32_t handle, int32_t index) {
  Obj* o = objGet(handle, ObjArray);
  if (!o) return vmFail("not an array: %s %d", objKindName(handle), handle);
  return vmFail("index %d outside array of %u", index, o->count);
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

#ifdef VESK_EXEC_SLICE
// The web build's run returns every VESK_EXEC_SLICE taken jumps with where
// it stopped, and is entered again there: a WebAssembly engine goes on in
// the code a call was entered with, and only a new call gets the optimised
// code compiled meanwhile. The prepared code stays armed in between.
enum { RunSliced = 2 };
#endif

}  // namespace

#ifdef VESK_EXEC_SLICE
static int runSlice(int32_t startClock, const Instr** resume);

int exec(int32_t startClock) {
  const Instr* resume = nullptr;
  int end;
  while ((end = runSlice(startClock, &resume)) == RunSliced) {
  }
  return end;
}

static int runSlice(int32_t startClock, const Instr** resume) {
  const Instr* const resumeAt = *resume;
#else
int exec(int32_t startClock) {
  const Instr* const resumeAt = nullptr;
#endif
  // clang-format off
  static const void* const labels[HandlerCount] = {
#define OPCODE(name, num, words, operands, effect) &&L_##name,
#include "vm/opcodes.h"
#undef OPCODE
      &&L_BadOp, &&L_BadJump,
#define SELF_moves(name)
#define SELF_jumps(name) &&L_##name##Self,
#define STEP(kind, op, inputs, dest) SELF_##kind(op)
      VESK_STEPS(STEP)
#undef STEP
#define FUSE(kind, name, ...) &&L_##name, SELF_##kind(name)
      VESK_FUSED(FUSE)
#undef FUSE
#undef SELF_moves
#undef SELF_jumps
  };
  // clang-format on

  if (!resumeAt) {
    execStartClock = startClock;
    int32_t len = prepare(code, ids, execFuse);
    for (int32_t i = 0; i < len; i++) code[i].handler = labels[ids[i]];
    interruptArm(code, len, &&L_Interrupted);
  }

  // The value array lives in a register for the whole loop: as a known
  // address it would be rematerialised in every handler.
  int32_t* V = tokenVal;
  asm("" : "+r"(V));
  const Instr* ip = resumeAt ? resumeAt : code;
  Obj* tab = objTab;
  uint32_t tabCount = objCount;

  // Every handler ends in a dispatch of its own (the build keeps GCC from
  // merging them), so each indirect jump is predicted on its own history.
// clang-format off
#define DISPATCH() goto* handlerOf(ip)
// clang-format on
#define NEXT(n) \
  do {          \
    ip += (n);  \
    DISPATCH(); \
  } while (0)
#ifdef VESK_EXEC_BUDGET
  // Test builds: every taken jump spends one unit, so no run is endless.
  int32_t budget = VESK_EXEC_BUDGET;
#define SPEND(p) \
  if (--budget < 0) FAIL_AT(p, budget_spent)
#else
#define SPEND(p)
#endif
#ifdef VESK_EXEC_SLICE
  int32_t slice = VESK_EXEC_SLICE;
#define SLICE()       \
  if (--slice < 0) {  \
    *resume = ip;     \
    return RunSliced; \
  }
#else
#define SLICE()
#endif
#define JUMP(p)       \
  do {                \
    SPEND(p);         \
    ip = (p)->target; \
    SLICE();          \
    DISPATCH();       \
  } while (0)
  // The twins' jump: the target is where ip is.
#define JUMP_BACK(p) \
  do {               \
    SPEND(p);        \
    SLICE();         \
    DISPATCH();      \
  } while (0)
#define FAIL_AT(p, where) \
  do {                    \
    ip = (p);             \
    goto where;           \
  } while (0)
#define FAIL_IF(x)    \
  do {                \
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

  // The steps (vm/fused.h): each core opcode's effect on instruction p,
  // from its input values x, y, z; r names the value written. A step that
  // fails stops the run at p; a jump step that is taken leaves the handler
  // through J.
#define STEP_Cpy(p, r, J, x) \
  const int32_t r = (x);     \
  A(p) = r
#define STEP_OP2(p, r, value) \
  const int32_t r = (value);  \
  A(p) = r
#define STEP_Ceq(p, r, J, x, y) STEP_OP2(p, r, (x) == (y))
#define STEP_Cne(p, r, J, x, y) STEP_OP2(p, r, (x) != (y))
#define STEP_Clt(p, r, J, x, y) STEP_OP2(p, r, (x) < (y))
#define STEP_Cge(p, r, J, x, y) STEP_OP2(p, r, (x) >= (y))
#define STEP_Cle(p, r, J, x, y) STEP_OP2(p, r, (x) <= (y))
#define STEP_Cgt(p, r, J, x, y) STEP_OP2(p, r, (x) > (y))
#define STEP_Add(p, r, J, x, y) STEP_OP2(p, r, wrapAdd((x), (y)))
#define STEP_Sub(p, r, J, x, y) STEP_OP2(p, r, wrapSub((x), (y)))
#define STEP_Mul(p, r, J, x, y) STEP_OP2(p, r, wrapMul((x), (y)))
#define STEP_And(p, r, J, x, y) STEP_OP2(p, r, (x) & (y))
#define STEP_Xor(p, r, J, x, y) STEP_OP2(p, r, (x) ^ (y))
#define STEP_Shr(p, r, J, x, y) STEP_OP2(p, r, (x) >> ((y)&31))
#define STEP_Div(p, r, J, x, y)         \
  const int32_t r##n = (x), r##d = (y); \
  if (r##d == 0) [[unlikely]]           \
    FAIL_AT(p, divide_by_zero);         \
  STEP_OP2(p, r, r##d == -1 ? wrapSub(0, r##n) : r##n / r##d)
#define STEP_Mod(p, r, J, x, y)         \
  const int32_t r##n = (x), r##d = (y); \
  if (r##d == 0) [[unlikely]]           \
    FAIL_AT(p, divide_by_zero);         \
  STEP_OP2(p, r, r##d == -1 ? 0 : r##n % r##d)
#define STEP_Inc(p, r, J, x) STEP_OP2(p, r, wrapAdd((x), 1))
#define STEP_Neg(p, r, J, x) STEP_OP2(p, r, wrapSub(0, (x)))
#define STEP_Goto(p, r, J, x) J(p)
#define STEP_Jeq(p, r, J, x, y) \
  if ((x) == (y)) J(p)
#define STEP_Jne(p, r, J, x, y) \
  if ((x) != (y)) J(p)
#define STEP_Jlt(p, r, J, x, y) \
  if ((x) < (y)) J(p)
#define STEP_Jge(p, r, J, x, y) \
  if ((x) >= (y)) J(p)
#define STEP_Jle(p, r, J, x, y) \
  if ((x) <= (y)) J(p)
#define STEP_Jgt(p, r, J, x, y) \
  if ((x) > (y)) J(p)
#define STEP_Loop(p, r, J, x, y)     \
  const int32_t r = wrapAdd((x), 1); \
  C(p) = r;                          \
  if (r < (y)) J(p)
  // An element: the handle and the index checked with one compare each.
#define ELEMENT(p, r, x, y)                                                        \
  const uint32_t r##k = static_cast<uint32_t>(x) - static_cast<uint32_t>(ObjBase); \
  const uint32_t r##i = static_cast<uint32_t>(y);                                  \
  if (r##k >= tabCount || r##i >= tab[r##k].count) [[unlikely]]                    \
  FAIL_AT(p, array_fail)
#define STEP_ArrSet(p, r, J, x, y, z) \
  ELEMENT(p, r, x, y);                \
  tab[r##k].data[r##i] = (z)
#define STEP_ArrGet(p, r, J, x, y)        \
  ELEMENT(p, r, x, y);                    \
  const int32_t r = tab[r##k].data[r##i]; \
  C(p) = r

  // A step's inputs: its own operands, or Rk, the value of step k.
#define IN(k, x) IN_##x(k)
#define IN_a(k) A(ip + (k))
#define IN_b(k) B(ip + (k))
#define IN_c(k) C(ip + (k))
#define IN_d(k) D(ip + (k))
#define IN_R0(k) r0
#define IN_R1(k) r1
#define IN_R2(k) r2
#define CALL_STEP(step, ...) step(__VA_ARGS__)
#define RUN_STEP(op, k, J, ins) CALL_STEP(STEP_##op, ip + (k), r##k, J, VESK_EACH(IN, k, ins))
  // A run's steps; J is the last one's jump.
#define RUN1(J, o0, i0)   \
  RUN_STEP(o0, 0, J, i0); \
  NEXT(1);
#define RUN2(J, o0, i0, o1, i1) \
  RUN_STEP(o0, 0, JUMP, i0);    \
  RUN_STEP(o1, 1, J, i1);       \
  NEXT(2);
#define RUN3(J, o0, i0, o1, i1, o2, i2) \
  RUN_STEP(o0, 0, JUMP, i0);            \
  RUN_STEP(o1, 1, JUMP, i1);            \
  RUN_STEP(o2, 2, J, i2);               \
  NEXT(3);
#define RUN4(J, o0, i0, o1, i1, o2, i2, o3, i3) \
  RUN_STEP(o0, 0, JUMP, i0);                    \
  RUN_STEP(o1, 1, JUMP, i1);                    \
  RUN_STEP(o2, 2, JUMP, i2);                    \
  RUN_STEP(o3, 3, J, i3);                       \
  NEXT(4);
#define RUN5(J, o0, i0, o1, i1, o2, i2, o3, i3, o4, i4) \
  RUN_STEP(o0, 0, JUMP, i0);                            \
  RUN_STEP(o1, 1, JUMP, i1);                            \
  RUN_STEP(o2, 2, JUMP, i2);                            \
  RUN_STEP(o3, 3, JUMP, i3);                            \
  RUN_STEP(o4, 4, J, i4);                               \
  NEXT(5);

  DISPATCH();

  // One handler for each opcode that is a step, and one for each run; a
  // twin for each of them that may jump back to its start.
#define HANDLER_moves(name, ...) L_##name : {VESK_RUN(RUN, JUMP, __VA_ARGS__)}
#define HANDLER_jumps(name, ...)                      \
  HANDLER_moves(name, __VA_ARGS__) L_##name##Self : { \
    VESK_RUN(RUN, JUMP_BACK, __VA_ARGS__)             \
  }
#define STEP(kind, op, inputs, dest) HANDLER_##kind(op, op, inputs)
  VESK_STEPS(STEP)
#undef STEP
#define FUSE(kind, name, ...) HANDLER_##kind(name, __VA_ARGS__)
  VESK_FUSED(FUSE)
#undef FUSE

L_Print:
  std::printf("%d\n", A(ip));
  NEXT(1);
L_End:
  interruptDisarm();
  return 0;
L_Prints : {
  const char* s = objText(A(ip));
  FAIL_IF(!s && vmNotText(A(ip)));
  std::puts(s);
  NEXT(1);
}
L_ArrNew : {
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
L_Prsp:
  std::putchar(' ');
  NEXT(1);
L_Prlf:
  std::putchar('\n');
  NEXT(1);
L_Prs : {
  const char* s = objText(A(ip));
  FAIL_IF(!s && vmNotText(A(ip)));
  std::fputs(s, stdout);
  NEXT(1);
}

// Built-in calls: each handler called directly with the words of its
// group, then past the whole group.
#define CALL(name, num, groupWords, id, call, minArgs, maxArgs, handler, arguments) \
  L_##name : FAIL_IF(handler(ip->words, V));                                        \
  RELOAD_OBJECTS();                                                                 \
  NEXT((groupWords) / IcInstrWords);
#include "vm/opcodes.h"

L_Args:
L_BadOp:
  vmFail("bad instruction");
  goto fail;
L_BadJump:
  vmFail("jump to label %s, which is no instruction of this program",
         ip->a >= 0 && ip->a < TokenSlots && tokenStr[ip->a] ? tokenStr[ip->a] : "?");
  goto fail;

L_Interrupted:
  vmFail("interrupted");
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
  interruptDisarm();
  return 1;

#undef A
#undef B
#undef C
#undef D
}

