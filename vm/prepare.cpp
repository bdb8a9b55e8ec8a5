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
  for (int k = 1; k <= 4; k++) {
    if (isJump(op) && k == 2) continue;                   // the target
    if (op == OpArrInit && (k == 2 || k == 3)) continue;  // block handle, count
    if (!isTokenWord(in[k])) return false;
  }
  return true;
}

// The operand letters of vm/fused.h as numbers: 1 to 4 name op1 to op4,
// -1 - k the value that step k of a run wrote.
namespace letters {
constexpr int8_t none = 0, a = 1, b = 2, c = 3, d = 4, R0 = -1, R1 = -2, R2 = -3;
}

constexpr int MaxRun = 5;
constexpr int MaxInputs = 3;

struct Step {
  int8_t inputs[MaxInputs];
  int8_t dest;
  bool jumps;
  HandlerId self;  // the twin of its handler, for a step that jumps
};

#define LETTER(k, x) letters::x
#define SELF_moves(name) HBadOp
#define SELF_jumps(name) H##name##Self
// Indexed by opcode; a step's opcode has at least one input.
constexpr auto steps = [] {
  struct {
    Step s[OpCount] = {};
  } t;
#define STEP(kind, op, ins, out) \
  t.s[Op##op] = {                \
      {VESK_EACH(LETTER, 0, ins)}, letters::out, SELF_##kind(op) != HBadOp, SELF_##kind(op)};
  VESK_STEPS(STEP)
#undef STEP
  return t;
}();

bool isStep(int32_t op) {
  return op >= 0 && op < OpCount && steps.s[op].inputs[0] != 0;
}

struct Run {
  HandlerId id, self;
  int len;
  int32_t ops[MaxRun];
  int8_t inputs[MaxRun][MaxInputs];
};

#define INPUTS(k, ins) \
  { VESK_EACH(LETTER, k, ins) }
#define RUN1(x, o0, i0) \
  1, {Op##o0}, {        \
    INPUTS(0, i0)       \
  }
#define RUN2(x, o0, i0, o1, i1)  \
  2, {Op##o0, Op##o1}, {         \
    INPUTS(0, i0), INPUTS(1, i1) \
  }
#define RUN3(x, o0, i0, o1, i1, o2, i2)         \
  3, {Op##o0, Op##o1, Op##o2}, {                \
    INPUTS(0, i0), INPUTS(1, i1), INPUTS(2, i2) \
  }
#define RUN4(x, o0, i0, o1, i1, o2, i2, o3, i3)                \
  4, {Op##o0, Op##o1, Op##o2, Op##o3}, {                       \
    INPUTS(0, i0), INPUTS(1, i1), INPUTS(2, i2), INPUTS(3, i3) \
  }
#define RUN5(x, o0, i0, o1, i1, o2, i2, o3, i3, o4, i4)                       \
  5, {Op##o0, Op##o1, Op##o2, Op##o3, Op##o4}, {                              \
    INPUTS(0, i0), INPUTS(1, i1), INPUTS(2, i2), INPUTS(3, i3), INPUTS(4, i4) \
  }
constexpr Run runs[] = {
#define FUSE(kind, name, ...) {H##name, SELF_##kind(name), VESK_RUN(RUN, _, __VA_ARGS__)},
    VESK_FUSED(FUSE)
#undef FUSE
};
#undef RUN1
#undef RUN2
#undef RUN3
#undef RUN4
#undef RUN5
#undef INPUTS
#undef SELF_moves
#undef SELF_jumps
#undef LETTER

// The steps that jump are the jumps; every step of a run is a step; each
// input is the step's own operand at that place or the value of an
// earlier step that writes one; a Goto only ends a run, and a run has a
// twin when its last step jumps.
constexpr bool runsWellFormed() {
  for (int32_t op = 0; op < OpCount; op++)
    if (steps.s[op].inputs[0] != 0 && steps.s[op].jumps != (op >= OpGoto && op <= OpLoop))
      return false;
  for (const Run& r : runs) {
    if ((r.self != HBadOp) != steps.s[r.ops[r.len - 1]].jumps) return false;
    for (int k = 0; k < r.len; k++) {
      const Step& s = steps.s[r.ops[k]];
      if (s.inputs[0] == 0 || (r.ops[k] == OpGoto && k != r.len - 1)) return false;
      for (int j = 0; j < MaxInputs; j++) {
        int8_t in = r.inputs[k][j];
        if ((in == 0) != (s.inputs[j] == 0)) return false;
        if (in > 0 && in != s.inputs[j]) return false;
        if (in < 0 && (-1 - in >= k || steps.s[r.ops[-1 - in]].dest == 0)) return false;
      }
    }
  }
  return true;
}
static_assert(runsWellFormed(), "each run's kind, steps and inputs agree with the STEP rows");

int32_t operand(const int32_t* w, int8_t letter) {
  return w[letter];
}

// Whether run r fits the ic at instruction i: its opcodes, and each value
// it hands on from step to step is the slot's.
bool runFits(const Run& r, const uint16_t* single, int32_t i, int32_t len) {
  if (i + r.len > len) return false;
  for (int k = 0; k < r.len; k++)
    if (single[i + k] != r.ops[k]) return false;
  for (int k = 0; k < r.len; k++) {
    const int32_t* w = &icBuf[(i + k) * IcInstrWords];
    for (int j = 0; j < MaxInputs; j++) {
      int8_t in = r.inputs[k][j];
      if (in >= 0) continue;
      int m = -1 - in;
      int32_t slot = operand(&icBuf[(i + m) * IcInstrWords], steps.s[r.ops[m]].dest);
      if (operand(w, steps.s[r.ops[k]].inputs[j]) != slot) return false;
      for (int q = m + 1; q < k; q++) {
        int8_t dest = steps.s[r.ops[q]].dest;
        if (dest && operand(&icBuf[(i + q) * IcInstrWords], dest) == slot) return false;
      }
    }
  }
  return true;
}

// Gives each instruction the run (or single handler) that starts the
// fewest dispatches on the way from it to the next jump: a run's steps
// are dispatched once, and from the instruction after it the choice made
// there goes on. Of runs that cost the same the longest wins, then the
// one that hands on the most values. Only instructions that kept their
// opcode's handler fuse.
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
      if (r.ops[0] != single[i] || !runFits(r, single, i, len)) continue;
      int32_t c = 1 + (r.ops[r.len - 1] == OpGoto ? 0 : cost[i + r.len]);
      int handedOn = 0;
      for (const auto& step : r.inputs)
        for (int8_t in : step) handedOn += in < 0;
      int rank = r.len * 16 + handedOn;
      if (c < cost[i] || (c == cost[i] && rank > best)) {
        cost[i] = c;
        best = rank;
        ids[i] = r.id;
      }
    }
  }
}

// The length of a handler's run and its twin (HBadOp when it has none).
struct Shape {
  int len;
  HandlerId self;
};

constexpr auto shapes = [] {
  struct {
    Shape s[HandlerCount] = {};
  } t;
  for (Shape& s : t.s) s = {1, HBadOp};
  for (int32_t op = 0; op < OpCount; op++)
    if (steps.s[op].jumps) t.s[op].self = steps.s[op].self;
  for (const Run& r : runs) t.s[r.id] = {r.len, r.self};
  return t;
}();

// A handler whose last step jumps back to where it starts runs as its twin.
void loopTwins(const Instr* code, uint16_t* ids, int32_t len) {
  for (int32_t i = 0; i < len; i++) {
    const Shape& s = shapes.s[ids[i]];
    if (s.self != HBadOp && i + s.len <= len && code[i + s.len - 1].target == &code[i])
      ids[i] = s.self;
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
    loopTwins(code, ids, n);
  }
  return len;
}
