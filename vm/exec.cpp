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
#include "vm/divisor.h"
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
// The operands of an instruction, held apart from the prepared code.
struct Operands {
  int32_t a, b, c, d;
};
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

// Where the ic sends a jump, past no known test (for the test build's
// budget, below).
[[gnu::cold, gnu::noinline]] const Instr* icTarget(const Instr* p) {
  return &code[icBuf[(p - code) * IcInstrWords + JumpTarget] / IcInstrWords];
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
#define SELF_calls(name)
#define SELF_jumps(name) &&L_##name##Self,
#define STEP(kind, op, inputs, dest) SELF_##kind(op)
      VESK_STEPS(STEP)
#undef STEP
#define FUSE(kind, name, ...) &&L_##name, SELF_##kind(name)
      VESK_FUSED(FUSE)
#undef FUSE
#undef SELF_moves
#undef SELF_calls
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
  // Test builds: every taken jump spends one unit, so no run is endless. A
  // jump that passes over known tests spends for those that jump (b), as
  // the plain executor takes them; where the budget cannot pay for them,
  // it goes where the ic sends it, and the tests spend on their own, so
  // that the budget runs out at the same instruction as in the plain
  // executor.
  int32_t budget = VESK_EXEC_BUDGET;
#define SPEND(p) \
  if (--budget < 0) FAIL_AT(p, budget_spent)
#define PAYS(p) (budget >= (p)->b ? (budget -= (p)->b, true) : false)
#define TARGET(p) (PAYS(p) ? (p)->target : icTarget(p))
#else
#define SPEND(p)
#define PAYS(p) true
#define TARGET(p) ((p)->target)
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
    ip = TARGET(p);   \
    SLICE();          \
    DISPATCH();       \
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

  // The steps (vm/fused.h): each core opcode's effect as step k of a
  // handler, from its input values x, y, z; r names the value written. The
  // step's instruction is AT(k), the operands it writes OP(k). A step that
  // fails stops the run at its instruction; a jump step that is taken
  // leaves the handler through J.
#define AT(k) (ip + (k))
#define OP(k) (ip + (k))
#define STEP_OP2(k, r, value) \
  const int32_t r = (value);  \
  A(OP(k)) = r
#define STEP_Cpy(k, r, J, x) STEP_OP2(k, r, x)
#define STEP_Ceq(k, r, J, x, y) STEP_OP2(k, r, (x) == (y))
#define STEP_Cne(k, r, J, x, y) STEP_OP2(k, r, (x) != (y))
#define STEP_Clt(k, r, J, x, y) STEP_OP2(k, r, (x) < (y))
#define STEP_Cge(k, r, J, x, y) STEP_OP2(k, r, (x) >= (y))
#define STEP_Cle(k, r, J, x, y) STEP_OP2(k, r, (x) <= (y))
#define STEP_Cgt(k, r, J, x, y) STEP_OP2(k, r, (x) > (y))
#define STEP_Add(k, r, J, x, y) STEP_OP2(k, r, wrapAdd((x), (y)))
#define STEP_Sub(k, r, J, x, y) STEP_OP2(k, r, wrapSub((x), (y)))
#define STEP_Mul(k, r, J, x, y) STEP_OP2(k, r, wrapMul((x), (y)))
#define STEP_And(k, r, J, x, y) STEP_OP2(k, r, (x) & (y))
#define STEP_Xor(k, r, J, x, y) STEP_OP2(k, r, (x) ^ (y))
#define STEP_Shr(k, r, J, x, y) STEP_OP2(k, r, (x) >> ((y)&31))
  // The divisor y is a value or a Divisor.
#define STEP_Div(k, r, J, x, y)             \
  const int32_t r##n = (x);                 \
  const auto& r##d = (y);                   \
  if (divisorValue(r##d) == 0) [[unlikely]] \
    FAIL_AT(AT(k), divide_by_zero);         \
  STEP_OP2(k, r, divisorValue(r##d) == -1 ? wrapSub(0, r##n) : quotientOf(r##n, r##d))
#define STEP_Mod(k, r, J, x, y)             \
  const int32_t r##n = (x);                 \
  const auto& r##d = (y);                   \
  if (divisorValue(r##d) == 0) [[unlikely]] \
    FAIL_AT(AT(k), divide_by_zero);         \
  STEP_OP2(k, r, divisorValue(r##d) == -1 ? 0 : remainderOf(r##n, r##d))
#define STEP_Inc(k, r, J, x) STEP_OP2(k, r, wrapAdd((x), 1))
#define STEP_Neg(k, r, J, x) STEP_OP2(k, r, wrapSub(0, (x)))
#define STEP_Goto(k, r, J, x) J(AT(k))
#define STEP_Jeq(k, r, J, x, y) \
  if ((x) == (y)) J(AT(k))
#define STEP_Jne(k, r, J, x, y) \
  if ((x) != (y)) J(AT(k))
#define STEP_Jlt(k, r, J, x, y) \
  if ((x) < (y)) J(AT(k))
#define STEP_Jge(k, r, J, x, y) \
  if ((x) >= (y)) J(AT(k))
#define STEP_Jle(k, r, J, x, y) \
  if ((x) <= (y)) J(AT(k))
#define STEP_Jgt(k, r, J, x, y) \
  if ((x) > (y)) J(AT(k))
#define STEP_Loop(k, r, J, x, y)     \
  const int32_t r = wrapAdd((x), 1); \
  C(OP(k)) = r;                      \
  if (r < (y)) J(AT(k))
  // A call: its handler on the call's words, failing at the call; the value
  // it wrote is read back for the steps after it. Any call may make objects.
#define STEP_CALL(k, handler)                                      \
  if (handler(AT(k)->words, V)) [[unlikely]] FAIL_AT(AT(k), fail); \
  RELOAD_OBJECTS()
#define STEP_CALL_VALUE(k, r, handler) \
  STEP_CALL(k, handler);               \
  const int32_t r = A(OP(k))
#define STEP_Ff16Sqrt(k, r, J, x) STEP_CALL_VALUE(k, r, callFf16Sqrt)
#define STEP_Ff16Sin(k, r, J, x) STEP_CALL_VALUE(k, r, callFf16Sin)
#define STEP_Ff16Cos(k, r, J, x) STEP_CALL_VALUE(k, r, callFf16Cos)
#define STEP_Mul64Shr(k, r, J, x, y, z) STEP_CALL_VALUE(k, r, callMul64Shr)
#define STEP_Rgb8(k, r, J, x, y, z) STEP_CALL_VALUE(k, r, callRgb8)
#define STEP_WinCol16(k, r, J, x) STEP_CALL_VALUE(k, r, callWinCol16)
#define STEP_GetEch(k, r, J, x, y, z) STEP_CALL_VALUE(k, r, callGetEch)
#define STEP_SetPix(k, r, J, x, y, z) STEP_CALL(k, callSetPix)
#define STEP_Args(k, r, J, x)
  // An element: the handle and the index checked with one compare each.
#define ELEMENT(k, r, x, y)                                                        \
  const uint32_t r##h = static_cast<uint32_t>(x) - static_cast<uint32_t>(ObjBase); \
  const uint32_t r##i = static_cast<uint32_t>(y);                                  \
  if (r##h >= tabCount || r##i >= tab[r##h].count) [[unlikely]]                    \
  FAIL_AT(AT(k), array_fail)
#define STEP_ArrSet(k, r, J, x, y, z) \
  ELEMENT(k, r, x, y);                \
  tab[r##h].data[r##i] = (z)
#define STEP_ArrGet(k, r, J, x, y)        \
  ELEMENT(k, r, x, y);                    \
  const int32_t r = tab[r##h].data[r##i]; \
  C(OP(k)) = r

  // A step's inputs: its own operands, Rk, the value of step k, P(k, x),
  // operand x (which a twin, below, carries from step k), or K(x), operand
  // x (which a twin reads once, as a Divisor).
#define IN(k, x) IN_##x(k)
#define IN_a(k) A(OP(k))
#define IN_b(k) B(OP(k))
#define IN_c(k) C(OP(k))
#define IN_d(k) D(OP(k))
#define IN_R0(k) r0
#define IN_R1(k) r1
#define IN_R2(k) r2
#define IN_R3(k) r3
#define IN_P(k, x) IN_##x
#define IN_K(x) IN_##x
#define CALL_STEP(step, ...) step(__VA_ARGS__)
#define RUN_STEP(J, k, op, ins, more) \
  CALL_STEP(STEP_##op, k, r##k, RUN_J##more(J), VESK_EACH(IN, k, ins));
#define RUN_J1(J) JUMP
#define RUN_J0(J) J
  // A run's steps, the last one's jump through J, then on past the run.
#define RUN(J, ...) VESK_EACH_STEP(RUN_STEP, J, __VA_ARGS__) NEXT(VESK_RUN_LEN(__VA_ARGS__));

  DISPATCH();

  // One handler for each opcode that is a step, and one for each run.
#define HANDLER(name, ...) L_##name : {RUN(JUMP, __VA_ARGS__)}
#define STEP_HANDLER_moves(op, inputs) HANDLER(op, op, inputs)
#define STEP_HANDLER_jumps STEP_HANDLER_moves
#define STEP_HANDLER_calls(op, inputs)  // the call's own handler, below
#define STEP(kind, op, inputs, dest) STEP_HANDLER_##kind(op, inputs)
  VESK_STEPS(STEP)
#undef STEP
#define FUSE(kind, name, ...) HANDLER(name, __VA_ARGS__)
  VESK_FUSED(FUSE)
#undef FUSE

  // A twin for each of them that may jump back to its start: it passes
  // through the steps while the last one jumps back and no interrupt has
  // rewritten its handler, and keeps in c0 to c5 what the P inputs carry,
  // read from the slots before the first pass, and in inv0 to inv5 the
  // divisors that K inputs name. Its operands are copied
  // out of the instructions first: no store to a slot can change them, so
  // they stay in registers from pass to pass.
#undef OP
#define OP(k) (ops + (k))
#define TWIN_OPS(x, k, op, ins, more) {ip[k].a, ip[k].b, ip[k].c, ip[k].d},
#undef IN_P
#define IN_P(k, x) c##k DROP
#undef IN_K
#define IN_K(x) INVARIANT
#define INVARIANT(k) inv##k
#define DROP(...)
#define INIT(k, x) INIT_##x(k)
#define INIT_a(k) (void)0
#define INIT_b INIT_a
#define INIT_c INIT_a
#define INIT_d INIT_a
#define INIT_R0 INIT_a
#define INIT_R1 INIT_a
#define INIT_R2 INIT_a
#define INIT_R3 INIT_a
#define INIT_P(k, x) c##k = IN_##x
#define INIT_K(x) INIT_K_##x
#define INIT_K_c(k) inv##k = Divisor(IN_c(k))
#define CARRY(k, x) CARRY_##x(k)
#define CARRY_a INIT_a
#define CARRY_b INIT_a
#define CARRY_c INIT_a
#define CARRY_d INIT_a
#define CARRY_R0 INIT_a
#define CARRY_R1 INIT_a
#define CARRY_R2 INIT_a
#define CARRY_R3 INIT_a
#define CARRY_P(k, x) c##k = r##k DROP
#define CARRY_K(x) INIT_a
#define TWIN_INIT(x, k, op, ins, more) (void)(VESK_EACH(INIT, k, ins));
#define TWIN_CARRY(x, k, op, ins, more) (void)(VESK_EACH(CARRY, k, ins));
#define AGAIN(p)     \
  do {               \
    SPEND(p);        \
    if (PAYS(p)) {   \
      SLICE();       \
      goto again;    \
    }                \
    ip = icTarget(p); \
    DISPATCH();      \
  } while (0)
  // A twin's loop starts on a boundary of 32 bytes, so that its speed does
  // not hang on where the other handlers happen to put it.
#ifdef __wasm__
#define TWIN_ALIGN()
#else
#define TWIN_ALIGN() asm volatile(".p2align 5")
#endif
#define TWIN_moves(name, ...)
#define TWIN_calls(name, ...)
#define TWIN_jumps(name, ...)                                                           \
  L_##name##Self : {                                                                    \
    __label__ again;                                                                    \
    [[maybe_unused]] const Operands ops[] = {VESK_EACH_STEP(TWIN_OPS, _, __VA_ARGS__)}; \
    [[maybe_unused]] int32_t c0, c1, c2, c3, c4, c5;                                    \
    [[maybe_unused]] Divisor inv0, inv1, inv2, inv3, inv4, inv5;                        \
    VESK_EACH_STEP(TWIN_INIT, _, __VA_ARGS__)                                           \
    TWIN_ALIGN();                                                                       \
    for (;;) {                                                                          \
      RUN(AGAIN, __VA_ARGS__)                                                           \
    again:                                                                              \
      VESK_EACH_STEP(TWIN_CARRY, _, __VA_ARGS__)                                        \
      if (handlerOf(ip) != &&L_##name##Self) [[unlikely]]                               \
        DISPATCH();                                                                     \
    }                                                                                   \
  }
#define STEP(kind, op, inputs, dest) TWIN_##kind(op, op, inputs)
  VESK_STEPS(STEP)
#undef STEP
#define FUSE(kind, name, ...) TWIN_##kind(name, __VA_ARGS__)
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
#define CALL(name, num, groupWords, id, call, minArgs, maxArgs, handler, arguments, doc) \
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
