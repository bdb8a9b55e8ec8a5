// Statements and blocks: each statement form of compiler/templates.h is a
// guard and an emit function here, tried in the table's order.
#include "compiler/statements.h"

#include <cstdio>

#include "compiler/compile.h"
#include "compiler/decl.h"
#include "compiler/emit.h"
#include "compiler/expr.h"
#include "compiler/pattern.h"
#include "compiler/tokens.h"
#include "vm/ic.h"

namespace {

// Opcodes computed from token codes here.
constexpr int32_t arithOpcode(int32_t operatorToken) {
  return operatorToken - (int32_t{TkPlus} - int32_t{OpAdd});
}
static_assert(arithOpcode(TkShr) == OpShr, "Arith: opcode = operator code - 9");

// The block stack: frames of 10 words; frame 0 is never written, so its
// kind reads 0. bd is the innermost frame, lbd the innermost for frame.
constexpr int BlockWords = 1000;
constexpr int FrameWords = 10;
int32_t blocks[BlockWords];
int32_t bd, lbd;

enum FrameKind : int32_t { FrameIf = 1, FrameFor = 2 };
// Words of a frame.
// clang-format off
enum FrameWord : int {
  FKind = 0,
  FElse = 1, FEnd = 2,                   // if
  FTop = 1, FContinue = 2, FBreak = 3,   // for
  FOuterLbd = 4, FCondStart, FCondEnd, FStepStart, FStepEnd
};
// clang-format on

// The wildcard slots of the statement templates, by what they hold.
// clang-format off
enum StmtSlot : int {
  SlotTarget = 2, SlotSource = 3,                      // "!2 = !3 ..."
  SlotOperator = 4, SlotRight = 5,                     // Arith: "... !4 !5;"
  SlotCounter = 4, SlotLimit = 5, SlotLoopLabel = 6,   // IncLoop: "... if (!4 < !5) goto !6;"
  SlotValue = 2,                                       // "print %2;", "&2;", ...
  SlotLabel = 2,                                       // "goto !2;", "!2:"
  SlotCond = 2, SlotCondLabel = 4,                     // "if (%2) goto !4;", "if (%2) {", ...
  SlotInit = 2, SlotForCond = 4, SlotStep = 6,         // "for (&2; &4; &6) {"
  StmtSlots = 8
};
// clang-format on

int32_t stretch(const int32_t* tokens, int32_t start, int32_t end) {
  return compileExpr(ExprTop, tokens, start, end);
}

// A statement whose template matched: the slots of the match, the token
// that holds its value (-1 when it failed) and where the next statement
// begins (-1 to stop compiling).
struct Stmt {
  const int32_t* tokens;
  int32_t r[StmtSlots];
  int32_t& res;
  int32_t next = 0;

  int32_t tok(StmtSlot slot) const { return tokens[r[slot]]; }
  // The stretch that starts in slot, compiled as a whole expression.
  int32_t expr(StmtSlot slot) const { return stretch(tokens, r[slot], r[slot + 1]); }
  // A jump to label when the stretch in slot is true (negate 0) or false.
  void condJump(StmtSlot slot, int negate, int32_t label) {
    compileCondJump(tokens, r[slot], r[slot + 1], negate, label, res);
  }
};

int32_t* frame() { return &blocks[bd]; }

// Opens a frame; false after the nesting message when none is left.
bool openBlock(int32_t kind) {
  if (bd + FrameWords >= BlockWords) {
    printBlockNesting();
    return false;
  }
  bd += FrameWords;
  blocks[bd + FKind] = kind;
  return true;
}

// Guards: what must hold besides the template's match.
bool always(const Stmt&) { return true; }
bool oneCounter(const Stmt& s) {
  return s.tok(SlotTarget) == s.tok(SlotSource) && s.tok(SlotSource) == s.tok(SlotCounter);
}
bool sameVariable(const Stmt& s) { return s.tok(SlotTarget) == s.tok(SlotSource); }
bool arithOperator(const Stmt& s) {
  return s.tok(SlotOperator) >= TkPlus && s.tok(SlotOperator) <= TkShr;
}
// A second else would leave the first end label unplaced.
bool ifWithoutElse(const Stmt&) { return frame()[FKind] == FrameIf && frame()[FEnd] == 0; }
bool inIf(const Stmt&) { return frame()[FKind] == FrameIf; }
bool inFor(const Stmt&) { return frame()[FKind] == FrameFor; }
bool inLoop(const Stmt&) { return lbd > 0; }

// Emit functions: the code of each statement form.
void copy(Stmt& s) { putIc(OpCpy, s.tok(SlotTarget), s.tok(SlotSource), 0, 0); }

void incLoop(Stmt& s) {
  putIc(OpLoop, s.tok(SlotLoopLabel), 0, s.tok(SlotTarget), s.tok(SlotLimit));
}

void inc(Stmt& s) { putIc(OpInc, s.tok(SlotTarget), 0, 0, 0); }

void arith(Stmt& s) {
  putIc(arithOpcode(s.tok(SlotOperator)), s.tok(SlotTarget), s.tok(SlotSource), s.tok(SlotRight),
        0);
}

// An instruction of the statement's value alone.
template <Opcode Op>
void valueOp(Stmt& s) {
  s.res = s.expr(SlotValue);
  putIc(Op, s.res, 0, 0, 0);
}

// An instruction without operands.
template <Opcode Op>
void plainOp(Stmt&) {
  putIc(Op, 0, 0, 0, 0);
}

void value(Stmt& s) { s.res = s.expr(SlotValue); }

void jump(Stmt& s) { putIc(OpGoto, s.tok(SlotLabel), 0, 0, 0); }

void jumpIf(Stmt& s) { s.condJump(SlotCond, 0, s.tok(SlotCondLabel)); }

void label(Stmt& s) { placeLabel(s.tok(SlotLabel)); }

void openIf(Stmt& s) {
  if (!openBlock(FrameIf)) {
    s.next = -1;
    return;
  }
  int32_t* f = frame();
  f[FElse] = newLabel();
  f[FEnd] = 0;
  s.condJump(SlotCond, 1, f[FElse]);
}

void openElse(Stmt&) {
  int32_t* f = frame();
  f[FEnd] = newLabel();
  putIc(OpGoto, f[FEnd], 0, 0, 0);
  placeLabel(f[FElse]);
}

void closeIf(Stmt&) {
  int32_t* f = frame();
  placeLabel(f[FEnd] ? f[FEnd] : f[FElse]);
  bd -= FrameWords;
}

void openFor(Stmt& s) {
  if (!openBlock(FrameFor)) {
    s.next = -1;
    return;
  }
  int32_t* f = frame();
  f[FTop] = newLabel();
  f[FContinue] = newLabel();
  f[FBreak] = newLabel();
  f[FOuterLbd] = lbd;
  lbd = bd;
  f[FCondStart] = s.r[SlotForCond];
  f[FCondEnd] = s.r[SlotForCond + 1];
  f[FStepStart] = s.r[SlotStep];
  f[FStepEnd] = s.r[SlotStep + 1];
  s.res = s.expr(SlotInit);
  if (f[FCondEnd] > f[FCondStart]) s.condJump(SlotForCond, 1, f[FBreak]);
  placeLabel(f[FTop]);
}

// "i < n" and "i++" with the same plain i make the loop one OpLoop.
constexpr int32_t LoopTestTokens = 3, IncrementTokens = 2;

void closeFor(Stmt& s) {
  const int32_t* tokens = s.tokens;
  int32_t* f = frame();
  placeLabel(f[FContinue]);
  int32_t c = f[FCondStart], cEnd = f[FCondEnd], st = f[FStepStart], stEnd = f[FStepEnd];
  if (cEnd - c == LoopTestTokens && tokens[c + 1] == TkLt && stEnd - st == IncrementTokens &&
      tokens[st + 1] == TkInc && tokens[c] == tokens[st]) {
    putIc(OpLoop, f[FTop], 0, tokens[c], tokens[c + 2]);
  } else {
    s.res = stretch(tokens, st, stEnd);
    if (cEnd > c)
      compileCondJump(tokens, c, cEnd, 0, f[FTop], s.res);
    else
      putIc(OpGoto, f[FTop], 0, 0, 0);
  }
  placeLabel(f[FBreak]);
  lbd = f[FOuterLbd];
  bd -= FrameWords;
}

// A jump to the innermost loop's continue or break label.
template <FrameWord Target>
void loopJump(Stmt&) {
  putIc(OpGoto, blocks[lbd + Target], 0, 0, 0);
}

template <FrameWord Target>
void loopJumpIf(Stmt& s) {
  s.condJump(SlotCond, 0, blocks[lbd + Target]);
}

void declaration(Stmt& s) { s.next = compileDecl(s.tokens, s.r[SlotStart], s.res); }

// "static" alone: before a declaration the word is skipped.
void nothing(Stmt&) {}

struct StatementForm {
  TemplateId id;
  const char* name;
  bool (*guard)(const Stmt&);
  void (*emit)(Stmt&);
};

constexpr StatementForm statementForms[] = {
#define STATEMENT(name, id, text, guard, emit) {Tp##name, #name, guard, emit},
    VESK_STATEMENTS(STATEMENT)
#undef STATEMENT
};

}  // namespace

void blocksReset() { bd = lbd = 0; }

bool blocksClosed() { return bd == 0; }

void printBlockNesting() { std::printf("block nesting error (bd=%d, lbd=%d)\n", bd, lbd); }

int32_t compileStatement(const int32_t* tokens, int32_t pos, int32_t& res) {
  Stmt s{tokens, {pos}, res};
  for (const StatementForm& form : statementForms) {
    if (!matchPattern(form.id, tokens, s.r) || !form.guard(s)) continue;
    s.next = s.r[SlotEnd];
    form.emit(s);
    return s.next;
  }
  res = -1;
  return pos;
}
