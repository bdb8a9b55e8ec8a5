#include "vm/prepare.h"

#include <cstdio>
#include <cstdlib>

#include "vm/calls.h"
#include "vm/slots.h"

namespace {

bool isJump(int32_t op) {
  return op >= OpGoto && op <= OpLoop;
}

bool isTokenWord(int32_t w) {
  return w >= 0 && w < TokenSlots;
}

// Whether the operand words of an instruction that runs as op name tokens
// where op reads tokens (an OpArgs extension reads all four).
bool operandsValid(int32_t op, const int32_t* in) {
  for (int k = 1; k < IcInstrWords; k++)
    if (!isNumberOperand(op, k) && !isTokenWord(in[k])) return false;
  return true;
}

constexpr int MaxRun = 6;
constexpr int MaxInputs = 3;

struct Step {
  int8_t inputs[MaxInputs];
  int8_t dest;
  bool jumps;
  HandlerId self;  // the twin of its handler, for a step that jumps
};

#define SELF_moves(name) HBadOp
#define SELF_calls(name) HBadOp
#define SELF_jumps(name) H##name##Self
// Indexed by opcode; a step's opcode has at least one input.
constexpr auto steps = [] {
  struct {
    Step s[OpCount] = {};
  } t;
#define STEP(kind, op, ins, out) \
  t.s[Op##op] = {                \
      {VESK_EACH(VESK_INPUT, 0, ins)}, letters::out, SELF_##kind(op) != HBadOp, SELF_##kind(op)};
  VESK_STEPS(STEP)
#undef STEP
  return t;
}();

bool isStep(int32_t op) {
  return op >= 0 && op < OpCount && steps.s[op].inputs[0] != 0;
}

// A handler's steps: a run of vm/fused.h, or one step alone.
struct Run {
  HandlerId id, self;  // self: the twin, or HBadOp
  int len;
  struct {
    int32_t op;
    int8_t inputs[MaxInputs];
  } steps[MaxRun];
};

#define RUN_STEP(x, k, o, ins, more) {Op##o, {VESK_EACH(VESK_INPUT, k, ins)}},
constexpr Run runs[] = {
#define FUSE(kind, name, ...) \
  {H##name,                   \
   SELF_##kind(name),         \
   VESK_RUN_LEN(__VA_ARGS__), \
   {VESK_EACH_STEP(RUN_STEP, _, __VA_ARGS__)}},
    VESK_FUSED(FUSE)
#undef FUSE
};
// The steps alone, by opcode (a len of 0 where the opcode is no step).
constexpr auto singles = [] {
  struct {
    Run s[OpCount] = {};
  } t;
#define STEP(kind, op, ins, out) \
  t.s[Op##op] = {HandlerId(Op##op), SELF_##kind(op), 1, {RUN_STEP(_, 0, op, ins, 0)}};
  VESK_STEPS(STEP)
#undef STEP
  return t;
}();
#undef RUN_STEP
#undef SELF_moves
#undef SELF_calls
#undef SELF_jumps

// The steps that jump are the jumps; every step of a run is a step; each
// input is the step's own operand at that place, the value of an earlier
// step that writes one, or carried from that step or a later one that
// writes one; a Goto only ends a run; a run has a twin when its last step
// jumps, and carries values or reads them once only then.
constexpr bool wellFormed(const Run& r) {
  if ((r.self != HBadOp) != steps.s[r.steps[r.len - 1].op].jumps) return false;
  for (int k = 0; k < r.len; k++) {
    const Step& s = steps.s[r.steps[k].op];
    if (s.inputs[0] == 0 || (r.steps[k].op == OpGoto && k != r.len - 1)) return false;
    for (int j = 0; j < MaxInputs; j++) {
      int8_t in = r.steps[k].inputs[j];
      if ((in == 0) != (s.inputs[j] == 0)) return false;
      if (in > 0 && ownOperand(in) != ownOperand(s.inputs[j])) return false;
      if (in < 0 && (-1 - in >= k || steps.s[r.steps[-1 - in].op].dest == 0)) return false;
      int from = carriedFrom(in);
      if (from >= 0 &&
          (from < k || from >= r.len || steps.s[r.steps[from].op].dest == 0 || r.self == HBadOp))
        return false;
      if (invariant(in) && r.self == HBadOp) return false;
    }
  }
  return true;
}
constexpr bool runsWellFormed() {
  for (int32_t op = 0; op < OpCount; op++)
    if (steps.s[op].inputs[0] != 0 &&
        (steps.s[op].jumps != (op >= OpGoto && op <= OpLoop) || !wellFormed(singles.s[op])))
      return false;
  for (const Run& r : runs)
    if (!wellFormed(r)) return false;
  return true;
}
static_assert(runsWellFormed(), "each run's kind, steps and inputs agree with the STEP rows");

// Operand `letter` of instruction i.
int32_t operand(int32_t i, int8_t letter) {
  return icBuf[i * IcInstrWords + letter];
}

// The slot that step k of run r at instruction i writes, or -1.
int32_t destSlot(const Run& r, int32_t i, int k) {
  int8_t dest = steps.s[r.steps[k].op].dest;
  return dest ? operand(i + k, dest) : -1;
}

// Whether the twin of run r at instruction i may carry its P inputs and
// read its K inputs once: a P input names the slot its step writes, that
// step is the last to write it, and no step before the one that reads it
// writes it; no step writes the slot a K input names.
bool carriesHold(const Run& r, int32_t i) {
  for (int k = 0; k < r.len; k++)
    for (int8_t in : r.steps[k].inputs) {
      int from = carriedFrom(in);
      if (from < 0 && !invariant(in)) continue;
      int32_t slot = operand(i + k, ownOperand(in));
      if (from >= 0 && destSlot(r, i, from) != slot) return false;
      for (int q = 0; q < r.len; q++)
        if ((from < 0 || q < k || q > from) && destSlot(r, i, q) == slot) return false;
    }
  return true;
}

// Whether the last step of run r at instruction i jumps back to i (where
// the prepared copy sends it, which conditions below may change).
bool loopsBack(const Run& r, const Instr* code, int32_t i) {
  int32_t last = i + r.len - 1;
  return isJump(r.steps[r.len - 1].op) && code[last].target == &code[i];
}

// Whether run r fits the ic at instruction i: its opcodes, each value it
// hands on from step to step is the slot's, and where it loops back to
// its start its twin may carry what it carries.
bool runFits(const Run& r, const Instr* code, const uint16_t* single, int32_t i, int32_t len) {
  if (i + r.len > len) return false;
  for (int k = 0; k < r.len; k++)
    if (single[i + k] != r.steps[k].op) return false;
  for (int k = 0; k < r.len; k++) {
    for (int j = 0; j < MaxInputs; j++) {
      int8_t in = r.steps[k].inputs[j];
      if (in >= 0) continue;
      int m = -1 - in;
      int32_t slot = destSlot(r, i, m);
      if (operand(i + k, steps.s[r.steps[k].op].inputs[j]) != slot) return false;
      for (int q = m + 1; q < k; q++)
        if (destSlot(r, i, q) == slot) return false;
    }
  }
  return !loopsBack(r, code, i) || carriesHold(r, i);
}

// Gives each instruction the run (or single handler) that starts the
// fewest dispatches on the way from it to the next jump: a run's steps
// are dispatched once, and from the instruction after it the choice made
// there goes on. Of runs that cost the same the longest wins, then the
// one that hands on the most values (counting those a twin carries), then
// the first. Only instructions that kept their opcode's handler fuse.
void fuseRuns(const Instr* code, uint16_t* ids, int32_t len) {
  static int32_t cost[IcMaxInstrs + 1];
  static uint16_t single[IcMaxInstrs];
  for (int32_t i = 0; i < len; i++) single[i] = ids[i];
  cost[len] = 0;
  for (int32_t i = len - 1; i >= 0; i--) {
    cost[i] = 1 + cost[i + 1];
    if (!isStep(single[i])) continue;
    int best = 0;  // the length, then the values handed on, of the run chosen
    for (const Run& r : runs) {
      if (r.steps[0].op != single[i] || !runFits(r, code, single, i, len)) continue;
      int32_t c = 1 + (r.steps[r.len - 1].op == OpGoto ? 0 : cost[i + r.len]);
      bool twin = loopsBack(r, code, i);
      int handedOn = 0;
      for (const auto& step : r.steps)
        for (int8_t in : step.inputs)
          handedOn += in < 0 || (twin && (carriedFrom(in) >= 0 || invariant(in)));
      int rank = r.len * (MaxRun * MaxInputs + 1) + handedOn;
      if (c < cost[i] || (c == cost[i] && rank > best)) {
        cost[i] = c;
        best = rank;
        ids[i] = r.id;
      }
    }
  }
}

// The steps of each handler that has some.
constexpr auto handlerRuns = [] {
  struct {
    const Run* s[HandlerCount] = {};
  } t;
  for (int32_t op = 0; op < OpCount; op++)
    if (singles.s[op].len) t.s[op] = &singles.s[op];
  for (const Run& r : runs) t.s[r.id] = &r;
  return t;
}();

// A handler whose last step jumps back to where it starts runs as its
// twin, where the twin may carry what it carries.
void loopTwins(const Instr* code, uint16_t* ids, int32_t len) {
  for (int32_t i = 0; i < len; i++) {
    const Run* r = handlerRuns.s[ids[i]];
    if (r && r->self != HBadOp && i + r->len <= len && loopsBack(*r, code, i) &&
        carriesHold(*r, i))
      ids[i] = r->self;
  }
}

// Conditions as jumps. `a && b` leaves its value in a temporary t: a
// copy sets t to 0 before the tests, a test that decides the condition
// jumps to the end, where t is set to 1 on the way that got through; a
// condition then tests t with one more jump (`||` the same with 1 and 0).
// Where a jump lands on such a test and the slots it compares are known
// to hold equal values or fixed ones on every way to the jump, the test's
// outcome is known there: the jump goes on straight to where the test
// would send it, over as many tests as are known. The ic stays as it is,
// every slot is written as before, and only jumps, which write nothing,
// are passed over.

// Calls f with each slot that instruction i, whose handler alone is
// ids[i], may write; false where it may write any.
template <class F>
bool forEachWrite(const uint16_t* ids, int32_t i, F f) {
  uint16_t id = ids[i];
  if (isStep(id)) {
    if (int8_t dest = steps.s[id].dest) f(operand(i, dest));
  } else if (id == HArrNew) {
    f(operand(i, 1));
  } else if (id < OpCount && isCall(id)) {  // a call may write any slot it names
    for (int32_t w = 1; w < opcodeWords(id); w++)
      if (w % IcInstrWords) f(icBuf[i * IcInstrWords + w]);
  } else {
    return id == HPrint || id == HPrints || id == HPrs || id == HPrsp || id == HPrlf ||
           id == HArrInit || id == HEnd || id == HArgs;
  }
  return true;
}

bool mayWrite(const uint16_t* ids, int32_t i, int32_t slot) {
  bool writes = false;
  return !forEachWrite(ids, i, [&](int32_t s) { writes = writes || s == slot; }) || writes;
}

// The slots that no instruction of the program writes: their values now
// are theirs for the whole run. None where an instruction may write any.
void findFixed(const uint16_t* ids, int32_t len, bool* fixed) {
  for (int32_t s = 0; s < TokenSlots; s++) fixed[s] = true;
  for (int32_t i = 0; i < len; i++)
    if (!forEachWrite(ids, i, [&](int32_t s) { fixed[s] = false; })) {
      for (int32_t s = 0; s < TokenSlots; s++) fixed[s] = false;
      return;
    }
}

bool isTest(uint16_t id) {
  return id >= OpJeq && id <= OpJgt;
}

bool compare(uint16_t test, int32_t x, int32_t y) {
  switch (test) {
    case OpJeq: return x == y;
    case OpJne: return x != y;
    case OpJlt: return x < y;
    case OpJge: return x >= y;
    case OpJle: return x <= y;
    default: return x > y;
  }
}

// What the way to instruction j knows: slots that hold what another slot
// holds, from the copies before j that every way to j passes and that no
// later instruction before j undoes.
struct Facts {
  static constexpr int Max = 8;
  int32_t slot[Max], same[Max];
  int count = 0;
  int32_t root(int32_t s) const {
    for (int n = 0; n < count; n++) {
      int k = 0;
      while (k < count && slot[k] != s) k++;
      if (k == count) break;
      s = same[k];
    }
    return s;
  }
};

// The jumps that land on each instruction come from between from[i] and
// to[i] (from > to where none does).
Facts factsAt(const uint16_t* ids, const int32_t* from, const int32_t* to, int32_t j) {
  Facts f;
  for (int32_t c = j - 1; c >= 0 && j - c <= 32 && f.count < Facts::Max; c--) {
    // A jump into (c, j] from outside [c, j) would bring other values.
    if (from[c + 1] <= to[c + 1] && (from[c + 1] < c || to[c + 1] >= j)) break;
    if (ids[c] != OpCpy) {
      if (!isStep(ids[c]) && !isJump(ids[c])) break;
      continue;
    }
    int32_t dst = operand(c, 1), src = operand(c, 2);
    bool undone = dst == src;
    for (int32_t k = c + 1; k < j && !undone; k++)
      undone = mayWrite(ids, k, dst) || mayWrite(ids, k, src);
    if (!undone) f.slot[f.count] = dst, f.same[f.count++] = src;
  }
  return f;
}

void threadConditions(Instr* code, const uint16_t* ids, int32_t len) {
  static int32_t from[IcMaxInstrs + 1], to[IcMaxInstrs + 1];
  static bool fixed[TokenSlots];
  for (int32_t i = 0; i <= len; i++) from[i] = len, to[i] = -1;
  for (int32_t i = 0; i < len; i++) {
    if (!isJump(ids[i])) continue;
    int32_t t = static_cast<int32_t>(code[i].target - code);
    from[t] = from[t] < i ? from[t] : i;
    to[t] = to[t] > i ? to[t] : i;
  }
  bool found = false;
  for (int32_t j = 0; j < len; j++) {
    if (!isTest(ids[j]) && ids[j] != OpGoto) continue;
    int32_t at = static_cast<int32_t>(code[j].target - code);
    if (at >= len || at == j || !isTest(ids[at])) continue;
    if (!found) findFixed(ids, len, fixed), found = true;
    Facts f = factsAt(ids, from, to, j);
    int hops = 0, taken = 0;  // the tests passed over, those of them that jump
    while (at < len && isTest(ids[at]) && hops < 8) {
      int32_t x = f.root(operand(at, 3)), y = f.root(operand(at, 4));
      bool known = x == y || (fixed[x] && fixed[y]);
      if (!known) break;
      bool jumps = x == y ? compare(ids[at], 0, 0) : compare(ids[at], tokenVal[x], tokenVal[y]);
      at = jumps ? static_cast<int32_t>(code[at].target - code) : at + 1;
      hops++;
      taken += jumps;
    }
    code[j].target = &code[at];
    code[j].b = taken;
  }
}

// The names of the runs and twins, for VESK_SHOW_RUNS (below).
#define SELF_moves(name)
#define SELF_calls(name)
#define SELF_jumps(name) t.s[H##name##Self] = #name "(twin)";
constexpr auto handlerNames = [] {
  struct {
    const char* s[HandlerCount] = {};
  } t;
#define STEP(kind, op, inputs, dest) SELF_##kind(op)
  VESK_STEPS(STEP)
#undef STEP
#define FUSE(kind, name, ...) t.s[H##name] = #name; SELF_##kind(name)
  VESK_FUSED(FUSE)
#undef FUSE
  return t;
}();
#undef SELF_moves
#undef SELF_calls
#undef SELF_jumps

// With VESK_SHOW_RUNS set, the runs and twins chosen for a program go to
// standard error as one line, for bench/counts to tell which programs use
// which runs.
void showRuns(const uint16_t* ids, int32_t len) {
  static const bool show = std::getenv("VESK_SHOW_RUNS") != nullptr;
  if (!show) return;
  static bool seen[HandlerCount];
  for (bool& b : seen) b = false;
  const char* start = "runs:";
  for (int32_t i = 0; i < len; i++)
    if (handlerNames.s[ids[i]] && !seen[ids[i]]) {
      seen[ids[i]] = true;
      std::fprintf(stderr, "%s %s", start, handlerNames.s[ids[i]]);
      start = "";
    }
  if (!*start) std::fputs("\n", stderr);
}

}  // namespace

int32_t prepare(Instr* code, uint16_t* ids, bool fuse) {
  int32_t limit = icCount / IcInstrWords;
  if (limit > IcMaxInstrs) limit = IcMaxInstrs;
  if (limit < 0) limit = 0;
  int32_t n = 0;
  while (n < limit && icBuf[n * IcInstrWords] != OpEnd) n++;
  int32_t len = n + 1;  // the OpEnd, found or added

  // Which instructions start a group (a call and its OpArgs are one).
  static bool groupStart[IcMaxInstrs + 1];
  for (int32_t i = 0; i < len; i++) {
    const int32_t* w = &icBuf[i * IcInstrWords];
    Instr& in = code[i];
    in.handler = nullptr;
    in.target = nullptr;
    if (i == n) {
      in.a = in.b = in.c = in.d = 0;
      ids[i] = HEnd;
    } else {
      in.a = w[1], in.b = w[2], in.c = w[3], in.d = w[4];
      ids[i] = static_cast<uint16_t>(
          w[0] >= 0 && w[0] < OpCount && w[0] != OpArgs && operandsValid(w[0], w) ? w[0] : HBadOp);
    }
    groupStart[i] = true;
  }
  for (int32_t i = 0; i < n; i++) {
    if (ids[i] >= OpCount || !isCall(ids[i])) continue;
    int32_t ext = opcodeWords(ids[i]) / IcInstrWords - 1;
    bool ok = i + ext < n;
    for (int32_t e = 1; e <= ext && i + e < n; e++) {
      ok = ok && operandsValid(OpArgs, &icBuf[(i + e) * IcInstrWords]);
      ids[i + e] = HArgs;
      groupStart[i + e] = false;
    }
    code[i].words = &icBuf[i * IcInstrWords];
    if (!ok) ids[i] = HBadOp;
    i += ext;
  }
  for (int32_t i = 0; i < n; i++) {
    if (!isJump(ids[i])) continue;
    int32_t t = code[i].b;
    if (t < 0 || t % IcInstrWords != 0 || t / IcInstrWords >= len || !groupStart[t / IcInstrWords])
      ids[i] = HBadJump;
    else
      code[i].target = &code[t / IcInstrWords];
    code[i].b = 0;  // the tests a jump passes over (below)
  }
  if (fuse) {
    threadConditions(code, ids, n);
    fuseRuns(code, ids, n);
    loopTwins(code, ids, n);
    showRuns(ids, n);
  }
  return len;
}
