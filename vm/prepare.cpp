#include "vm/prepare.h"

#include "compiler/tokens.h"

namespace {

bool isJump(int32_t op) { return op >= OpGoto && op <= OpLoop; }

bool isCall(int32_t op) {
  return op == OpPrintf || op == OpPrintf5 || op == OpTime || op == OpInput ||
         (op >= OpOpenWin && op <= OpPlayRun);
}

bool isTokenWord(int32_t w) { return w >= 0 && w < TokenSlots; }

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

struct Run {
  HandlerId id;
  int len;
  int32_t ops[3];
};

constexpr Run runs[] = {
#define FUSE2(a, b) {H##a##_##b, 2, {Op##a, Op##b, 0}},
#define FUSE3(a, b, c) {H##a##_##b##_##c, 3, {Op##a, Op##b, Op##c}},
    VESK_FUSED(FUSE2, FUSE3)
#undef FUSE2
#undef FUSE3
};

constexpr bool runsWellFormed() {
  for (const Run& r : runs)
    for (int k = 0; k + 1 < r.len; k++)
      if (r.ops[k] == OpGoto) return false;
  return true;
}
static_assert(runsWellFormed(), "a Goto can only end a run");

// Gives each instruction the run (or single handler) that starts the
// fewest dispatches on the way from it to the next jump: a run's steps
// are dispatched once, and from the instruction after it the choice made
// there goes on. Only instructions that kept their opcode's handler fuse.
void fuseRuns(uint16_t* ids, int32_t len) {
  static int32_t cost[IcMaxInstrs + 1];
  static uint16_t single[IcMaxInstrs];
  for (int32_t i = 0; i < len; i++) single[i] = ids[i];
  cost[len] = 0;
  for (int32_t i = len - 1; i >= 0; i--) {
    cost[i] = 1 + cost[i + 1];
    for (const Run& r : runs) {
      if (single[i] != r.ops[0] || i + r.len > len) continue;
      bool match = true;
      for (int k = 1; k < r.len; k++) match = match && single[i + k] == r.ops[k];
      if (!match) continue;
      int32_t c = 1 + (r.ops[r.len - 1] == OpGoto ? 0 : cost[i + r.len]);
      if (c <= cost[i]) {
        cost[i] = c;
        ids[i] = r.id;
      }
    }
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
      ids[i] = static_cast<uint16_t>(w[0] >= 0 && w[0] < OpCount && w[0] != OpArgs && operandsValid(w[0], w)
                                         ? w[0]
                                         : HBadOp);
    }
    groupStart[i] = true;
  }
  for (int32_t i = 0; i < n; i++) {
    if (!isCall(ids[i])) continue;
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
  if (fuse) fuseRuns(ids, n);
  return len;
}
