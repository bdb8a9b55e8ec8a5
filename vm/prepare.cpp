#include "vm/prepare.h"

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

// Whether the last step of run r at instruction i jumps back to i.
bool loopsBack(const Run& r, int32_t i) {
  int32_t last = i + r.len - 1;
  return isJump(r.steps[r.len - 1].op) && operand(last, JumpTarget) == i * IcInstrWords;
}

// Whether run r fits the ic at instruction i: its opcodes, each value it
// hands on from step to step is the slot's, and where it loops back to
// its start its twin may carry what it carries.
bool runFits(const Run& r, const uint16_t* single, int32_t i, int32_t len) {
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
  return !loopsBack(r, i) || carriesHold(r, i);
}

// Gives each instruction the run (or single handler) that starts the
// fewest dispatches on the way from it to the next jump: a run's steps
// are dispatched once, and from the instruction after it the choice made
// there goes on. Of runs that cost the same the longest wins, then the
// one that hands on the most values (counting those a twin carries), then
// the first. Only instructions that kept their opcode's handler fuse.
void fuseRuns(uint16_t* ids, int32_t len) {
  static int32_t cost[IcMaxInstrs + 1];
  static uint16_t single[IcMaxInstrs];
  for (int32_t i = 0; i < len; i++) single[i] = ids[i];
  cost[len] = 0;
  for (int32_t i = len - 1; i >= 0; i--) {
    cost[i] = 1 + cost[i + 1];
    if (!isStep(single[i])) continue;
    int best = 0;  // the length, then the values handed on, of the run chosen
    for (const Run& r : runs) {
      if (r.steps[0].op != single[i] || !runFits(r, single, i, len)) continue;
      int32_t c = 1 + (r.steps[r.len - 1].op == OpGoto ? 0 : cost[i + r.len]);
      bool twin = loopsBack(r, i);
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
void loopTwins(uint16_t* ids, int32_t len) {
  for (int32_t i = 0; i < len; i++) {
    const Run* r = handlerRuns.s[ids[i]];
    if (r && r->self != HBadOp && i + r->len <= len && loopsBack(*r, i) && carriesHold(*r, i))
      ids[i] = r->self;
  }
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
  }
  if (fuse) {
    fuseRuns(ids, n);
    loopTwins(ids, n);
  }
  return len;
}
