// Runs of instructions fused into one handler against the plain executor:
// the same output, status and value slots, errors included, and every run
// of the table chosen for the compiler's shapes.
#include <sys/time.h>

#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <set>

#include "compiler/compile.h"
#include "ic_fixture.h"
#include "shell/run.h"
#include "tests/support/child.h"
#include "tests/support/files.h"
#include "vm/interrupt.h"
#include "vm/objects.h"
#include "vm/prepare.h"

namespace {

namespace fs = std::filesystem;

struct StepInfo {
  std::vector<int> inputs;
  int dest;
};

const std::map<Opcode, StepInfo>& stepTable() {
  static const std::map<Opcode, StepInfo> steps = {
#define STEP(kind, op, ins, dest) {Op##op, {{VESK_EACH(VESK_INPUT, 0, ins)}, VESK_INPUT(0, dest)}},
      VESK_STEPS(STEP)
#undef STEP
  };
  return steps;
}

struct RunInfo {
  const char* name;
  HandlerId id, self;  // self: the twin, or HBadOp
  std::vector<Opcode> ops;
  std::vector<std::vector<int>> inputs;
};

#define STEP_OF(x, k, op, ins, more) {Op##op, {VESK_EACH(VESK_INPUT, k, ins)}},
#define SELF_moves(name) HBadOp
#define SELF_calls(name) HBadOp
#define SELF_jumps(name) H##name##Self

RunInfo runInfo(const char* name, HandlerId id, HandlerId self,
                std::vector<std::pair<Opcode, std::vector<int>>> steps) {
  RunInfo r{name, id, self, {}, {}};
  for (auto& [op, inputs] : steps) r.ops.push_back(op), r.inputs.push_back(inputs);
  return r;
}

// The runs of vm/fused.h.
const std::vector<RunInfo>& runTable() {
  static const std::vector<RunInfo> runs = {
#define FUSE(kind, name, ...) \
  runInfo(#name, H##name, SELF_##kind(name), {VESK_EACH_STEP(STEP_OF, _, __VA_ARGS__)}),
      VESK_FUSED(FUSE)
#undef FUSE
  };
  return runs;
}

// Every handler with a twin: the runs, and the steps that jump as runs of
// one, but those that end in a Goto (back to their start, they never end).
const std::vector<RunInfo>& twinTable() {
  static const std::vector<RunInfo> twins = [] {
    std::vector<RunInfo> t;
    for (const RunInfo& r : runTable())
      if (r.self != HBadOp) t.push_back(r);
#define STEP_jumps(op, ins) \
  t.push_back(runInfo(#op, HandlerId(Op##op), H##op##Self, {STEP_OF(_, 0, op, ins, 0)}));
#define STEP_moves(op, ins)
#define STEP_calls(op, ins)
#define STEP(kind, op, ins, dest) STEP_##kind(op, ins)
    VESK_STEPS(STEP)
#undef STEP
#undef STEP_moves
#undef STEP_calls
#undef STEP_jumps
    std::erase_if(t, [](const RunInfo& r) { return r.ops.back() == OpGoto; });
    return t;
  }();
  return twins;
}
#undef SELF_moves
#undef SELF_calls
#undef SELF_jumps
#undef STEP_OF

// --- Hand-built runs with random operands and values -------------------

// The tokens that the random programs use; each trial gives them new values.
struct Pool {
  std::vector<int32_t> tokens;  // variables, temporaries and literals
  int32_t arr;                  // a variable that mostly holds the array
  int32_t arrHandle;
  Obj* array() const { return objGet(arrHandle, ObjArray); }
};

Pool makePool() {
  Pool p;
  for (const char* t : {"fa", "fb", "fc", "fd", "_t0", "_t1", "_t2", "0", "1", "7"})
    p.tokens.push_back(tok(t));
  p.arrHandle = objNewArray(6);
  p.arr = var("farr", p.arrHandle);
  p.tokens.push_back(p.arr);
  return p;
}

struct State {
  std::vector<int32_t> slots;
  std::vector<int32_t> elements;
};

State snapshot(const Pool& p) {
  Obj* a = p.array();
  return {std::vector<int32_t>(tokenVal, tokenVal + TokenSlots),
          std::vector<int32_t>(a->data, a->data + a->count)};
}

void restore(const Pool& p, const State& s) {
  std::copy(s.slots.begin(), s.slots.end(), tokenVal);
  std::copy(s.elements.begin(), s.elements.end(), p.array()->data);
}

bool isJumpOp(Opcode op) {
  return op >= OpGoto && op <= OpLoop;
}

// An instruction of op with random operands; a jump goes forward to one of
// the instructions after it (the run's end included), so no trial loops.
void putRandom(Ic& ic, Opcode op, int32_t index, int32_t count, const Pool& p, std::mt19937& rng) {
  auto any = [&] { return p.tokens[rng() % p.tokens.size()]; };
  int32_t w[4] = {any(), any(), any(), any()};
  if (op == OpArrGet || op == OpArrSet) w[0] = rng() % 8 ? p.arr : any();
  if (isJumpOp(op)) {
    w[0] = tok("fl");
    w[1] = IcInstrWords * (index + 1 + static_cast<int32_t>(rng() % (count - index)));
  }
  ic.put(op, w[0], w[1], w[2], w[3], 100 + index);
}

// Makes each input that the run hands on (and, for a twin, each that it
// carries) name the slot that its step wrote, as in the compiler's shapes;
// now and then leaves one as it was or has a step in between write that
// slot too, so that the run must not fit.
void linkOperands(Ic& ic, int32_t start, const RunInfo& run, bool twin, std::mt19937& rng) {
  auto word = [&](size_t k, int letter) -> int32_t& {
    return ic.words[IcInstrWords * (start + k) + letter];
  };
  for (size_t k = 0; k < run.ops.size(); k++) {
    const StepInfo& step = stepTable().at(run.ops[k]);
    for (size_t j = 0; j < run.inputs[k].size(); j++) {
      int in = run.inputs[k][j];
      if (rng() % (twin ? 20 : 10) == 0) continue;
      if (twin && carriedFrom(in) >= 0) {
        size_t from = static_cast<size_t>(carriedFrom(in));
        word(k, ownOperand(in)) = word(from, stepTable().at(run.ops[from]).dest);
      }
      if (in >= 0) continue;
      size_t from = static_cast<size_t>(-1 - in);
      word(k, ownOperand(step.inputs[j])) = word(from, stepTable().at(run.ops[from]).dest);
      if (k > from + 1 && rng() % 10 == 0) {
        int between = stepTable().at(run.ops[from + 1]).dest;
        if (between) word(from + 1, between) = word(k, ownOperand(step.inputs[j]));
      }
    }
  }
}

int32_t randomValue(const Pool& p, std::mt19937& rng) {
  const int32_t values[] = {0, 1, -1, 2, 3, 5, 7, -7, INT_MIN, INT_MAX, 31, 33};
  if (rng() % 6 == 0) return p.arrHandle;
  return values[rng() % (sizeof values / sizeof values[0])];
}

struct Result {
  int rc;
  std::string out;
  State state;
};

Result runOnce(const Ic& ic, const Pool& p, bool fuse) {
  execFuse = fuse;
  RunResult r = ic.run();
  execFuse = true;
  return {r.rc, r.out, snapshot(p)};
}

TEST(Fusion, EveryRunMatchesThePlainExecutorOnRandomOperands) {
  Pool pool = makePool();
  State before = snapshot(pool);  // literals get random values here
  std::mt19937 rng(15);
  for (const RunInfo& run : runTable()) {
    int chosen = 0;
    for (int trial = 0; trial < 300; trial++) {
      // A few plain instructions, the run, and a few more, so that jumps
      // land inside and after it.
      Ic ic;
      const Opcode filler[] = {OpCpy, OpAdd, OpJlt, OpArrGet};
      int32_t before = static_cast<int32_t>(rng() % 2), after = static_cast<int32_t>(rng() % 2);
      int32_t count = before + static_cast<int32_t>(run.ops.size()) + after;
      for (int32_t i = 0; i < count; i++) {
        bool inRun = i >= before && i < before + static_cast<int32_t>(run.ops.size());
        putRandom(ic, inRun ? run.ops[i - before] : filler[rng() % 4], i, count, pool, rng);
      }
      linkOperands(ic, before, run, false, rng);
      ic.put(OpEnd);

      for (int32_t t : pool.tokens) tokenVal[t] = randomValue(pool, rng);
      for (int k = 0; k < 6; k++) pool.array()->data[k] = randomValue(pool, rng);
      State start = snapshot(pool);
      Result plain = runOnce(ic, pool, false);
      restore(pool, start);
      Result fused = runOnce(ic, pool, true);

      std::string what = std::string(run.name) + " trial " + std::to_string(trial);
      ASSERT_EQ(fused.rc, plain.rc) << what;
      ASSERT_EQ(fused.out, plain.out) << what;
      ASSERT_EQ(fused.state.slots, plain.state.slots) << what;
      ASSERT_EQ(fused.state.elements, plain.state.elements) << what;

      static Instr code[IcMaxInstrs + 1];
      static uint16_t ids[IcMaxInstrs + 1];
      prepare(code, ids, true);
      // A row that differs only in what its twin carries counts too.
      for (const RunInfo& other : runTable())
        chosen += ids[before] == other.id && other.ops == run.ops;
    }
    // The linked operands make the run fit most trials.
    EXPECT_GT(chosen, 100) << run.name << " was chosen in " << chosen << " of 300 trials";
  }
  restore(pool, before);
}

// A trial whose loop goes on too long to compare ends with an interrupt,
// raised as Ctrl+C raises it, so that one before the run starts counts too:
// a plain run still going after EndlessAfterMs is left out, and a fused
// run of a trial that ended plainly gets StuckAfterMs to end too.
constexpr int EndlessAfterMs = 2, StuckAfterMs = 2000;
void stopRun(int) {
  vInterrupt();
  execInterrupt();
}

Result runTimed(const Ic& ic, const Pool& p, bool fuse, int ms) {
  itimerval timer{{0, 0}, {ms / 1000, ms % 1000 * 1000}}, off{};
  setitimer(ITIMER_REAL, &timer, nullptr);
  Result r = runOnce(ic, p, fuse);
  setitimer(ITIMER_REAL, &off, nullptr);
  vInterruptClear();
  return r;
}

TEST(Fusion, EveryTwinMatchesThePlainExecutorOnRandomOperands) {
  struct sigaction sa {};
  sa.sa_handler = stopRun;
  sigaction(SIGALRM, &sa, nullptr);
  Pool pool = makePool();
  State before = snapshot(pool);
  std::mt19937 rng(16);
  for (const RunInfo& run : twinTable()) {
    int compared = 0, chosen = 0;
    for (int trial = 0; trial < 200; trial++) {
      // The run with its last step jumping back to its start, a jump in it
      // going forward; small values, so that most loops end soon.
      Ic ic;
      int32_t before = static_cast<int32_t>(rng() % 2), after = static_cast<int32_t>(rng() % 2);
      int32_t len = static_cast<int32_t>(run.ops.size()), count = before + len + after;
      for (int32_t i = 0; i < count; i++) {
        bool inRun = i >= before && i < before + len;
        putRandom(ic, inRun ? run.ops[i - before] : OpCpy, i, count, pool, rng);
      }
      ic.words[IcInstrWords * (before + len - 1) + JumpTarget] = IcInstrWords * before;
      linkOperands(ic, before, run, true, rng);
      ic.put(OpEnd);

      const int32_t values[] = {0, 1, 2, 3, 5, 7, -1, pool.arrHandle, INT_MIN, INT_MAX};
      for (int32_t t : pool.tokens) tokenVal[t] = values[rng() % (rng() % 4 ? 8 : 10)];
      for (int k = 0; k < 6; k++) pool.array()->data[k] = values[rng() % 7];
      State start = snapshot(pool);
      Result plain = runTimed(ic, pool, false, EndlessAfterMs);
      if (plain.out.find("interrupted") != std::string::npos) continue;
      restore(pool, start);
      Result fused = runTimed(ic, pool, true, StuckAfterMs);

      std::string what = std::string(run.name) + " twin trial " + std::to_string(trial);
      ASSERT_EQ(fused.rc, plain.rc) << what;
      ASSERT_EQ(fused.out, plain.out) << what;
      ASSERT_EQ(fused.state.slots, plain.state.slots) << what;
      ASSERT_EQ(fused.state.elements, plain.state.elements) << what;

      static Instr code[IcMaxInstrs + 1];
      static uint16_t ids[IcMaxInstrs + 1];
      prepare(code, ids, true);
      compared++;
      chosen += ids[before] == run.self;
    }
    // Linked, the operands make the twin fit many trials.
    EXPECT_GE(compared, 20) << run.name;
    EXPECT_GE(chosen, 10) << run.name << "'s twin was chosen in " << chosen << " of " << compared
                          << " trials that ended";
  }
  restore(pool, before);
}

// --- Programs the compiler makes ---------------------------------------

struct Program {
  std::string name;
  std::string text;
  bool lineByLine;  // each line a program of its own, as at the prompt
};

std::vector<Program> programsIn(const fs::path& dir) {
  std::vector<Program> out;
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().extension() == ".vk") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  for (const fs::path& f : files) {
    std::string text = readFile(f);
    out.push_back({f.filename().string(), text, text.find("// run: prompt") != std::string::npos});
  }
  return out;
}

const fs::path source = VESK_SOURCE_DIR;

// The fixed tokens first, as the shell starts (before any test of this
// program interns a name), and the entry's record for the calls that
// allocate.
struct ShellStart : testing::Environment {
  void SetUp() override {
    compilerInit();
    static VAlloc mem = {&VMem0};
    static VArgs args = {0, nullptr, 0};
    static VComArg arg = {&mem, 0, 0, 0, &args};
    vMainArg = &arg;
  }
};
const auto* const shellStart = testing::AddGlobalTestEnvironment(new ShellStart);

// Shapes of ordinary code that the test programs, examples and benchmarks
// hold too seldom, one line each; some stop with an error inside a run.
const char* const shapes[] = {
    "fa = 5; fb = 0; fc = (fa & 6); fd = (fa ^ 3); fc = -fa; fd = fa / (fb + 2); fc = fa % (fb + "
    "3);",
    "fa = 9; if (fa % 3 == 0) goto L1; fb = 1; L1: if (fa % 2 == 0) { fb = 2; }",
    "fa = 12; fb = 0; for (fi = 10; fi > 0; fi = fi - 3) { fb = fb + fi; } for (fi = 10; fi >= 0; "
    "fi = fi - 4) { fb++; }",
    "fb = 0; for (fi = 0; fi <= 9; fi = fi + 2) { fb = fb + (fi * 3) - 1; }",
    "fa = 7; fb = 2; fc = fa * fb % 5; fd = fa / fb * fb; fc = fa % fb * 3; fc = fa - fb + 1;",
    "fa = 7; fb = 0; fc = fa / (fb - fb) + 1;",
    "fa = 7; fb = 0; fc = fa * 3 % fb;",
    "int fx[4]; fi = 1; fx[fi + 1] = 3; fx[fi - 1] = fx[fi + 1]; fa = fx[fi + 2]; fx[fi] = fx[fi - "
    "1] + fa;",
    "int fx[4]; fi = 3; fx[fi + 1] = 3;",
    "int fx[4]; fi = 3; fa = fx[fi + 1];",
    "fa = 3; fb = 4; if (fa != fb) goto L2; fc = 1; L2: if (fa >= fb && fb != 0) goto L3; fc = 2; "
    "L3: fd = fa++;",
    "fa = 3; fb = 4; fc = fa == fb || fa <= fb; fd = fa > fb && fa == 3;",
    "fa = 1; fb = 0; if (fa < fb || fa + fb > 3) goto L4; fc = 1; L4: fd = 0;",
    "int fx[5]; for (fi = 0; fi < 5; fi++) { fx[fi] = 5 - fi; } fc = 0; for (fi = 0; fi < 4; fi++) "
    "{ if (fx[fi] >= fx[fi + 1]) { fc = fc + 1; } if (fx[fi] < fx[fi + 1]) { fc = fc - 9; } }",
    "int fx[5]; fi = 2; fj = 4; ft = fx[fi]; fx[fi] = fx[fj]; fx[fj] = ft; fr = fj; goto L5; fr = "
    "0; L5: fr++;",
    "int fx[3]; fi = 0; fj = 7; ft = fx[fi]; fx[fi] = fx[fj];",
    "fa = 10; fb = 0; for (fi = 0; fi < 4; fi++) { fb = fb + fa; } for (fi = 0; fi < 4; fi++) { fb "
    "= fa; } "
    "for (fi = 0; fi < 4; fi++) { fa++; }",
    "fa = 1; fb = 2; fc = 3; fa = fb; fb = fc; fc = fa;",
    "fa = 9; fb = 4; fc = (fa >> 1); fd = fa * fb - fc; if (fa != fb || fc) goto L6; fd = 0; L6: "
    "fd++;",
    "fa = 2; fb = 3; if (fa > fb || fd) goto L7; if (fa != fb && fa <= fb) { fc = 1; } L7: fc++;",
    "int fx[4]; fx[1] = 5; fi = 1; if (fx[fi] == 0) goto L8; if (fi + 1 < 4) { fc = 3; } "
    "if (fx[fi] < fx[fi + 1]) { fc = 4; } L8: fc++;",
    "int fx[4]; fi = 1; fj = 2; fx[fj] = 1; if (fx[fi] < fx[fj]) { fc = 5; } if (fa <= fb && fa > "
    "fb) { fc = 6; }",
    "fa = 1; fb = 1; if (fa == fb || fa < fb || fa >= fb || fa <= fb || fa > fb || fa != fb) goto "
    "L9; L9: fc = 0;",
    "fa = 1; fb = 1; if (fa == fb && fa != fb) goto L10; if (fa < fb && fa >= fb) goto L10; L10: "
    "fc = 0;",
    "fa = 1; fb = 1; if (fa >= fb || fc) goto L11; L11: if (fa <= fb || fc) goto L12; L12: fc = 0;",
    "fb = 0; for (fi = 0; fi <= 9;) { fb++; fi = fi + 2; } for (fi = 9; fi > 0;) { fb++; fi = fi - "
    "2; } "
    "for (fi = 9; fi >= 0;) { fb++; fi = fi - 4; } for (fi = 0; fi < 5; fi++) { }",
    "fa = 3; fb = 4; fs = 1; fs = fs + (fa * fb) % 7; fc = (fa + fb) % 5 * 2; fd = 1;",
    // Loops whose twins carry values, and loops where they may not.
    "fb = 0; for (fi = 0; fi < 9; fi++) { fb = fb + fi; } for (fi = 0; fi < 4; fi++) { fc = fa + "
    "fi; "
    "}",
    "fb = 0; for (fi = 0; fi < 9; fi++) { fb = (fb + fi); } for (fi = 0; fi < 4; fi++) { fc = (fa "
    "+ "
    "fi); }",
    "fb = 7; for (fi = 0; fi < 5; fi = fb + 1) { } for (fi = 0; fi < 5; fi = fi + 1) { } fc = fi;",
    "fa = 0; fb = 1; for (fi = 0; fi < 30; fi++) { ft = (fa + fb) % 1000; fa = fb; fb = ft; }",
    "fa = 0; fb = 1; for (fi = 0; fi < 30; fi++) { ft = (fa + fb) % fb; fa = fb; fb = ft; }",
    "fb = 0; for (fi = 0; fi < 9; fi++) { fb = fb + (fi * 5) % 3; } for (fi = 0; fi < 9; fi++) { "
    "fi = fi + (fi * 5) % 3; }",
    // Scans up and down an array with each comparison, an if's block that
    // ends in a product, and breaks as the last statement of for (;;).
    "int fx[8]; for (fi = 0; fi < 8; fi++) { fx[fi] = fi % 3; } fi = 3; for (; fx[fi] == 0; "
    "fi++) { } fi = 0; for (; fx[fi] != 2; fi++) { } for (fi = 0; fx[fi] < 2; fi++) { } for (fi = "
    "2; fx[fi] >= 2; fi++) { } for (fi = 0; fx[fi] <= 1; fi++) { } for (fi = 2; fx[fi] > 1; fi++) "
    "{ } fj = 6; for (; fx[fj] == 0; fj = fj - 1) { } for (fj = 7; fx[fj] != 2; fj = fj - 1) { } "
    "for (fj = 7; fx[fj] < 2; fj = fj - 1) { } for (fj = 5; fx[fj] >= 2; fj = fj - 1) { } for (fj "
    "= 7; fx[fj] <= 1; fj = fj - 1) { } for (fj = 5; fx[fj] > 1; fj = fj - 1) { } fc = fi + fj;",
    "fa = 2; if (fa) { fb = fa * 3; } else { fb = 1; } for (;;) { fa = fa - 1; if (fa <= 0) "
    "break; } for (;;) { fa++; if (fa > 3) break; }",
    // Calls that run as steps, one failing inside a run.
    "fa = vFf16Sqrt(131072); fb = vFf16Sin(fa); fc = vFf16Cos(fa); fd = vMul64Shr(fa, fb, 16); fe "
    "= vRgb8(1, 2, 3); fe = VWin_col16(fe);",
    "fw = vOpenWin(16, 16, \"steps\"); fg = vGetEch(fw, 0, 0); for (fi = 0; fi < 16; fi++) { "
    "vSetPix(fw, fi, fi, fi); } for (fi = 0; fi < 3; fi++) { vSetPix(fa, fi, fi, fi); }",
};

// Runs the programs in a child, one after another from the same start, and
// returns what they printed, then every value slot.
std::string outcome(const std::vector<Program>& programs, bool fuse) {
  ChildRun run;
  run.env = {{"VESK_VIDEO", "headless"}, {"VESK_MIDI", "none"}, {"VESK_FRAMES"}};
  run.body = [&] {
    curWin = nullptr;  // a window of an earlier test has no thread in this child
    execFuse = fuse;
    for (const Program& p : programs) {
      std::printf("== %s\n", p.name.c_str());
      if (!p.lineByLine) {
        runProgram(p.text.c_str(), 0);
        continue;
      }
      size_t at = 0;
      while (at < p.text.size()) {
        size_t end = p.text.find('\n', at);
        if (end == std::string::npos) end = p.text.size();
        runProgram(p.text.substr(at, end - at).c_str(), 0);
        at = end + 1;
      }
    }
    std::printf("== slots\n");
    for (int32_t code = 0; code < TokenSlots; code++) std::printf("%d %d\n", code, tokenVal[code]);
    std::fflush(stdout);
  };
  ChildResult r = runChild(run);
  EXPECT_EQ(r.status, 0) << r.err;
  // The time a run takes is the one thing that may differ.
  std::string out = r.out;
  for (size_t at = 0; (at = out.find("time: ", at)) != std::string::npos;) {
    size_t end = out.find("[sec]", at);
    if (end == std::string::npos) break;
    out.replace(at + 6, end - at - 6, "(t)");
    at += 6;
  }
  return out;
}

std::vector<Program> testPrograms() {
  std::vector<Program> all = programsIn(source / "tests/programs");
  for (Program& p : programsIn(source / "examples"))
    if (p.text.find("vWait") == std::string::npos && p.text.find("VPlay") == std::string::npos)
      all.push_back(p);
  Program lines{"shapes", "", true};
  for (const char* s : shapes) lines.text += std::string(s) + "\n";
  all.push_back(lines);
  return all;
}

TEST(Fusion, ProgramsPrintAndLeaveTheSameAsOnThePlainExecutor) {
  std::vector<Program> programs = testPrograms();
  std::string plain = outcome(programs, false);
  std::string fused = outcome(programs, true);
  ASSERT_NE(plain.find("== slots"), std::string::npos);
  EXPECT_EQ(fused, plain);
}

TEST(Fusion, EveryRunIsChosenForTheCompilersShapes) {
  std::vector<Program> programs = testPrograms();
  for (const char* dir : {"bench", "bench/ordinary", "bench/ported"})
    for (Program& p : programsIn(source / dir)) programs.push_back(p);
  std::set<uint16_t> chosen;
  ChildRun run;  // compiling interns tokens: in a child, so the test's own stay
  run.body = [&] {
    static Instr code[IcMaxInstrs + 1];
    static uint16_t ids[IcMaxInstrs + 1];
    std::string out;
    auto note = [&](const std::string& text) {
      testing::internal::CaptureStdout();
      int rc = compile(text.c_str());
      testing::internal::GetCapturedStdout();
      if (rc != 0) return;
      int32_t len = prepare(code, ids, true);
      for (int32_t i = 0; i < len; i++) out += std::to_string(ids[i]) + "\n";
    };
    for (const Program& p : programs) {
      if (!p.lineByLine) {
        note(p.text);
        continue;
      }
      size_t at = 0;
      while (at < p.text.size()) {
        size_t end = p.text.find('\n', at);
        if (end == std::string::npos) end = p.text.size();
        note(p.text.substr(at, end - at));
        at = end + 1;
      }
    }
    std::fputs(out.c_str(), stdout);
    std::fflush(stdout);
  };
  ChildResult r = runChild(run);
  ASSERT_EQ(r.status, 0) << r.err;
  size_t at = 0;
  while (at < r.out.size()) {
    size_t end = r.out.find('\n', at);
    chosen.insert(static_cast<uint16_t>(std::stoi(r.out.substr(at, end - at))));
    at = end + 1;
  }
  for (const RunInfo& info : runTable())
    EXPECT_TRUE(chosen.count(info.id) || chosen.count(info.self))
        << info.name << " is never chosen";
  // Loops whose body is one handler run as its twin.
  for (HandlerId twin : {HLoopSelf, HSumLoopSelf, HSumCpyLoopSelf, HAddCpyLoopSelf, HAddCpyJltSelf,
                         HArrSetAddJltSelf, HMulModAddCpyLoopSelf, HAddModCpyCpyCpyLoopSelf})
    EXPECT_TRUE(chosen.count(twin)) << twin;
}

// Conditions of && and ||: the chains, numbers that a line assigned (so
// that 0 and 1 no longer hold 0 and 1), and a condition whose right side
// writes a temporary or calls something that writes its arguments.
TEST(Fusion, ConditionsJumpAsThePlainExecutorDoes) {
  const char* const lines[] = {
      "fs = 0; for (fi = 0; fi < 16; fi++) { fa = fi & 1; fb = (fi >> 1) & 1; fc = (fi >> 2) & 1; "
      "fd = (fi >> 3) & 1; if (fa && fb || fc && fd) { fs = fs + fi; } if ((fa || fb) && (fc || "
      "fd)) { fs = fs + 100; } if (fa < fb && fb < fc && fc < fd || fa == fd) goto L1; fs = fs + "
      "1000; L1: fe = fa && fb && fc; fs = fs + fe; } print fs;",
      "fz = 0; fo = 1; 0 = 5; fa = 1; fb = 2; if (fa > fb || fb == 2) { fc = 7; } if (fa < fb && fa "
      "> 0) { fc = fc + 1; } 0 = fz; print fc;",
      "fz = 0; fo = 1; 1 = 0; fa = 1; fb = 2; if (fa > fb || fb == 2) { fc = 7; } if (fa < fb && fb "
      "< fa) { fc = fc + 1; } 1 = fo; print fc;",
      "fa = 0; fb = 1; fc = 0; if (fa || (_t1 = 0) || fb) { fc = 3; } if (fb && (_t1 = 0) && fb) { "
      "fc = fc + 5; } if (fb && (_t2 = 1) && fa) { fc = fc + 9; } print fc;",
      "fa = 1; fb = 2; ft = 0; fc = 0; if (fa == 1 && VSwapTmp(fa, fb, ft) == 0 || fa == 2) { fc = "
      "4; } print fc; print fa;",
  };
  Program p{"conditions", "", true};
  for (const char* line : lines) p.text += std::string(line) + "\n";
  std::string plain = outcome({p}, false);
  EXPECT_EQ(outcome({p}, true), plain);
  EXPECT_NE(plain.find("== conditions\n8977\n8\n8\n3\n4\n2\n"), std::string::npos) << plain;

  // The first test of a chain goes on past the test of the chain's value.
  ChildRun run;
  run.body = [] {
    static Instr code[IcMaxInstrs + 1];
    static uint16_t ids[IcMaxInstrs + 1];
    if (compile("if (fa < fb && fc < fd) { fe = 1; } fe = 2;") != 0) std::exit(2);
    int32_t len = prepare(code, ids, true);
    int32_t last = -1;  // the test of the chain's value
    for (int32_t i = 0; i < len; i++)
      if (icBuf[i * IcInstrWords] == OpJeq) last = i;
    for (int32_t i = 0; i < last; i++)
      if (icBuf[i * IcInstrWords] == OpJeq && code[i].target != &code[last + 2]) std::exit(3);
    std::exit(0);
  };
  EXPECT_EQ(runChild(run).status, 0);
}

}  // namespace
