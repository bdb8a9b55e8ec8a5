// The executor.
//
// Before a run the ic is copied into `code`, checked once, and each opcode
// is replaced by the offset of its handler from the first handler label;
// jump targets become byte offsets into `code`. The loop then dispatches
// with one indirect jump per instruction and checks only what a program
// can break at run time: divisors, array handles and indexes, texts.
#include "vm/exec.h"

#include <cstdio>
#include <cstring>

#include "runtime/vesk.h"
#include "vm/calls.h"
#include "vm/ic.h"
#include "vm/objects.h"
#include "vm/slots.h"
#include "vm/vmerror.h"

int32_t execStartClock;

namespace {

int32_t code[IcWords + IcInstrWords];

// Internal handlers beyond the opcodes: an instruction that must not run
// (a bad opcode, operand or jump target) is turned into one of these.
enum : int32_t { HBadOp = OpCount, HBadJump, HandlerCount };

bool isJump(int32_t op) { return op >= OpGoto && op <= OpLoop; }

bool isTokenWord(int32_t w) { return w >= 0 && w < TokenSlots; }

// Which operand words of an instruction name tokens.
bool operandsValid(const int32_t* in) {
  int32_t op = in[0];
  for (int k = 1; k <= 4; k++) {
    if (isJump(op) && k == 2) continue;            // the target
    if (op == OpArrInit && (k == 2 || k == 3)) continue;  // block handle, count
    if (!isTokenWord(in[k])) return false;
  }
  return true;
}

// Copies the ic into `code` and checks it once, so that the loop needs no
// checks: every word 0 becomes a handler number (an instruction that must
// not run becomes HBadOp or HBadJump, the OpArgs of a call group OpArgs),
// every jump target a byte offset of the start of an instruction group.
// Returns the number of instructions, the OpEnd last included.
int32_t prepare() {
  int32_t n = 0;
  int32_t limit = icCount / IcInstrWords;
  if (limit > IcMaxInstrs) limit = IcMaxInstrs;
  if (limit < 0) limit = 0;
  while (n < limit) {
    std::memcpy(&code[n * 5], &icBuf[n * 5], 5 * sizeof(int32_t));
    if (code[n * 5] == OpEnd) break;
    n++;
  }
  if (n == limit) {  // no OpEnd: the program ends where the ic does
    int32_t* e = &code[n * 5];
    e[0] = OpEnd;
    e[1] = e[2] = e[3] = e[4] = 0;
  }
  int32_t len = n + 1;
  static bool groupStart[IcMaxInstrs + 1];
  for (int32_t i = 0; i < len; i++) groupStart[i] = true;
  for (int32_t i = 0; i < len - 1; i++) {
    int32_t* in = &code[i * 5];
    int32_t op = in[0];
    if (op < 0 || op >= OpCount || op == OpArgs || !operandsValid(in)) {
      in[0] = HBadOp;
      continue;
    }
    if (!isCall(op)) continue;
    int32_t ext = opcodeWords(op) / 5 - 1;
    bool ok = i + ext < len - 1;
    for (int32_t e = 1; e <= ext && i + e < len - 1; e++) {
      int32_t* x = &code[(i + e) * 5];
      x[0] = OpArgs;
      ok = ok && operandsValid(x);
      groupStart[i + e] = false;
    }
    if (!ok) in[0] = HBadOp;
    i += ext;
  }
  for (int32_t i = 0; i < len - 1; i++) {
    int32_t* in = &code[i * 5];
    if (!isJump(in[0])) continue;
    int32_t t = in[2];
    if (t < 0 || t % 5 != 0 || t / 5 >= len || !groupStart[t / 5])
      in[0] = HBadJump;
    else
      in[2] = t * static_cast<int32_t>(sizeof(int32_t));
  }
  return len;
}

[[gnu::cold, gnu::noinline]] int arrayFail(int32_t handle, int32_t index) {
  Obj* o = objGet(handle, ObjArray);
  if (!o) return vmFail("not an array: %s %d", objKindName(handle), handle);
  return vmFail("index %d outside array of %u", index, o->count);
}

[[gnu::cold, gnu::noinline]] int arrNewFail(int32_t n) {
  if (n < 0) return vmFail("negative array size %d", n);
  return vmFail("out of memory for an array of %d", n);
}

int arrInit(const int32_t* in, const int32_t* V) {
  Obj* a = objGet(V[in[1]], ObjArray);
  if (!a) return arrayFail(V[in[1]], 0);
  Obj* b = objGet(in[2], ObjBlock);
  if (!b) return vmFail("bad initialiser block");
  uint32_t n = static_cast<uint32_t>(in[3]);
  if (n > b->size) n = b->size;
  if (n > a->count) n = a->count;  // a list longer than the array is cut
  std::memcpy(a->data, b->ptr, n * sizeof(int32_t));
  return 0;
}

[[gnu::cold, gnu::noinline]] void reportError(const int32_t* ip) {
  int32_t line = icLine[(ip - code) / 5];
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

// What run() ended with.
enum RunEnd { RunDone = 0, RunFailed = 1, RunSliced = 2 };

// Runs the program from start to its end (RunDone) or a runtime error
// (RunFailed); a null start first prepares it and starts at its beginning.
// With VESK_EXEC_SLICE (the web build) it also returns RunSliced every so
// many taken jumps, with *resume the target, to be called again from
// there: a WebAssembly engine runs a long call on the code it entered
// with, and only a new call gets the optimised code compiled meanwhile.
int run(const int32_t* start, [[maybe_unused]] const int32_t** resume) {
  static void* const labels[HandlerCount] = {
#define OPCODE(name, num, words, operands, effect) &&L_##name,
#include "vm/opcodes.h"
      &&L_BadOp, &&L_BadJump};

  if (!start) {
    int32_t len = prepare();
    for (int32_t i = 0; i < len; i++) {
      int32_t* in = &code[i * 5];
      in[0] = static_cast<int32_t>(static_cast<char*>(labels[in[0]]) - static_cast<char*>(&&L_Cpy));
    }
    start = code;
  }

  int32_t* const V = tokenVal;
  const char* const base = static_cast<const char*>(&&L_Cpy);
  const int32_t* ip = start;
  Obj* tab = objTab;
  uint32_t tabCount = objCount;

#define DISPATCH() goto* (base + ip[0])
#define NEXT()  \
  do {          \
    ip += 5;    \
    DISPATCH(); \
  } while (0)
#ifdef VESK_EXEC_BUDGET
  // Test builds: every taken jump spends one unit, so no run is endless.
  int32_t budget = VESK_EXEC_BUDGET;
#define SPEND() \
  if (--budget < 0) goto budget_spent
#else
#define SPEND()
#endif
#ifdef VESK_EXEC_SLICE
  int32_t slice = VESK_EXEC_SLICE;
#define SLICE()    \
  if (--slice < 0) { \
    *resume = ip;    \
    return RunSliced; \
  }
#else
#define SLICE()
#endif
#define JUMP() \
  do {                                                                          \
    SPEND();                                                                    \
    ip = reinterpret_cast<const int32_t*>(reinterpret_cast<const char*>(code) + ip[2]); \
    SLICE();                                                                    \
    DISPATCH();                                                                 \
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
#define A V[ip[1]]
#define B V[ip[2]]
#define C V[ip[3]]
#define D V[ip[4]]

  DISPATCH();

L_Cpy:
  A = B;
  NEXT();
L_Ceq:
  A = B == C;
  NEXT();
L_Cne:
  A = B != C;
  NEXT();
L_Clt:
  A = B < C;
  NEXT();
L_Cge:
  A = B >= C;
  NEXT();
L_Cle:
  A = B <= C;
  NEXT();
L_Cgt:
  A = B > C;
  NEXT();
L_Add:
  A = wrapAdd(B, C);
  NEXT();
L_Sub:
  A = wrapSub(B, C);
  NEXT();
L_Mul:
  A = wrapMul(B, C);
  NEXT();
L_Div: {
  int32_t b = B, c = C;
  if (c == 0) [[unlikely]] goto divide_by_zero;
  A = c == -1 ? wrapSub(0, b) : b / c;
  NEXT();
}
L_Mod: {
  int32_t b = B, c = C;
  if (c == 0) [[unlikely]] goto divide_by_zero;
  A = c == -1 ? 0 : b % c;
  NEXT();
}
L_And:
  A = B & C;
  NEXT();
L_Xor:
  A = B ^ C;
  NEXT();
L_Shr:
  A = B >> (C & 31);
  NEXT();
L_Inc:
  A = wrapAdd(A, 1);
  NEXT();
L_Neg:
  A = wrapSub(0, B);
  NEXT();
L_Goto:
  JUMP();
L_Jeq:
  if (C == D) JUMP();
  NEXT();
L_Jne:
  if (C != D) JUMP();
  NEXT();
L_Jlt:
  if (C < D) JUMP();
  NEXT();
L_Jge:
  if (C >= D) JUMP();
  NEXT();
L_Jle:
  if (C <= D) JUMP();
  NEXT();
L_Jgt:
  if (C > D) JUMP();
  NEXT();
L_Loop: {
  int32_t v = wrapAdd(C, 1);
  C = v;
  if (v < D) JUMP();
  NEXT();
}
L_Print:
  std::printf("%d\n", A);
  NEXT();
L_End:
  return RunDone;
L_Prints: {
  const char* s = objText(A);
  FAIL_IF(!s && vmNotText(A));
  std::puts(s);
  NEXT();
}
L_ArrNew: {
  int32_t n = B;
  int32_t h = n >= 0 ? objNewArray(n) : 0;
  FAIL_IF(!h && arrNewFail(n));
  A = h;
  RELOAD_OBJECTS();
  NEXT();
}
L_ArrInit:
  FAIL_IF(arrInit(ip, V));
  NEXT();
L_ArrSet: {
  uint32_t k = static_cast<uint32_t>(A) - static_cast<uint32_t>(ObjBase);
  uint32_t i = static_cast<uint32_t>(B);
  if (k >= tabCount || i >= tab[k].count) [[unlikely]] goto array_fail;
  tab[k].data[i] = C;
  NEXT();
}
L_ArrGet: {
  uint32_t k = static_cast<uint32_t>(A) - static_cast<uint32_t>(ObjBase);
  uint32_t i = static_cast<uint32_t>(B);
  if (k >= tabCount || i >= tab[k].count) [[unlikely]] goto array_fail;
  C = tab[k].data[i];
  NEXT();
}
L_Prsp:
  std::putchar(' ');
  NEXT();
L_Prlf:
  std::putchar('\n');
  NEXT();
L_Prs: {
  const char* s = objText(A);
  FAIL_IF(!s && vmNotText(A));
  std::fputs(s, stdout);
  NEXT();
}

  // Built-in calls: one handler each, then past the whole group.
#define CALL(name, num, words, id, call, minArgs, maxArgs, handler, arguments) L_##name:
#include "vm/opcodes.h"
  {
    int32_t op = icBuf[ip - code];
    FAIL_IF(callHandlers[op](ip, V));
    RELOAD_OBJECTS();
    ip += opcodeWords(op);
    DISPATCH();
  }

L_Args:
L_BadOp:
  vmFail("bad instruction");
  goto fail;
L_BadJump:
  vmFail("jump to label %s, which is no instruction of this program",
         isTokenWord(ip[1]) && tokenStr[ip[1]] ? tokenStr[ip[1]] : "?");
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
  arrayFail(A, B);
fail:
  reportError(ip);
  return RunFailed;

#undef A
#undef B
#undef C
#undef D
}

}  // namespace

int exec(int32_t startClock) {
  execStartClock = startClock;
  const int32_t* ip = nullptr;
  int end;
  while ((end = run(ip, &ip)) == RunSliced) {
  }
  return end;
}
