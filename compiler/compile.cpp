// Statements, blocks and jump resolution.
#include "compiler/compile.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "compiler/decl.h"
#include "compiler/emit.h"
#include "compiler/expr.h"
#include "compiler/pattern.h"
#include "compiler/tokens.h"
#include "vm/ic.h"

namespace {

constexpr int StmtSlots = 8;

// Opcodes computed from token codes here.
static_assert(OpAdd == TkPlus - 9 && OpShr == TkShr - 9, "form 4: opcode = operator code - 9");
static_assert(OpJeq + (TkGt - TkEq) == OpJgt, "jump = OpJeq + comparison index");
static_assert(OpJne - 1 == OpJeq, "a value test is OpJne - negate");

// The block stack: frames of 10 words; frame 0 is never written, so its
// kind reads 0. bd is the innermost frame, lbd the innermost for frame.
constexpr int BlockWords = 1000;
constexpr int FrameWords = 10;
int32_t blocks[BlockWords];
int32_t bd, lbd;

enum FrameKind : int32_t { FrameIf = 1, FrameFor = 2 };
// Words of a frame.
enum : int {
  FKind = 0,
  FElse = 1, FEnd = 2,                   // if
  FTop = 1, FContinue = 2, FBreak = 3,  // for
  FOuterLbd = 4, FCondStart, FCondEnd, FStepStart, FStepEnd
};

const char* text(int32_t code) { return tokenStr[code] ? tokenStr[code] : ""; }

int32_t stretch(const int32_t* tokens, int32_t start, int32_t end) {
  return compileExpr(ExprTop, tokens, start, end);
}

// Opens a frame; false after the nesting message when none is left.
bool openBlock(int32_t kind) {
  if (bd + FrameWords >= BlockWords) {
    std::printf("block nesting error (bd=%d, lbd=%d)\n", bd, lbd);
    return false;
  }
  bd += FrameWords;
  blocks[bd + FKind] = kind;
  return true;
}

void closeFor(const int32_t* tokens, int32_t& res) {
  int32_t* f = &blocks[bd];
  placeLabel(f[FContinue]);
  int32_t c = f[FCondStart], cEnd = f[FCondEnd], s = f[FStepStart], sEnd = f[FStepEnd];
  if (cEnd - c == 3 && tokens[c + 1] == TkLt && sEnd - s == 2 && tokens[s + 1] == TkInc &&
      tokens[c] == tokens[s]) {
    putIc(OpLoop, f[FTop], 0, tokens[c], tokens[c + 2]);
  } else {
    res = stretch(tokens, s, sEnd);
    if (cEnd > c)
      compileCondJump(tokens, c, cEnd, 0, f[FTop], res);
    else
      putIc(OpGoto, f[FTop], 0, 0, 0);
  }
  placeLabel(f[FBreak]);
  lbd = f[FOuterLbd];
  bd -= FrameWords;
}

bool isDeclKeyword(const int32_t* tokens, int32_t* r) {
  for (TemplateId id : {TpInt, TpVWin, TpVInt})
    if (matchPattern(id, tokens, r)) return true;
  return false;
}
bool isLateDeclKeyword(const int32_t* tokens, int32_t* r) {
  for (TemplateId id : {TpVPlay, TpVInt32, TpChar})
    if (matchPattern(id, tokens, r)) return true;
  return false;
}

// Compiles the statement at pos by the first form that matches. Returns
// the position of the next statement; res is the statement's result
// token, -1 when no form matched or the form failed. -1 is returned after
// a block nesting error.
int32_t statement(const int32_t* tokens, int32_t pos, int32_t& res) {
  int32_t r[StmtSlots];
  r[0] = pos;
  auto t = [&](int slot) { return tokens[r[slot]]; };
  auto expr = [&](int slot) { return stretch(tokens, r[slot], r[slot + 1]); };
  int32_t* f = &blocks[bd];
  if (matchPattern(TpCopy, tokens, r)) {
    putIc(OpCpy, t(2), t(3), 0, 0);
  } else if (matchPattern(TpIncLoop, tokens, r) && t(2) == t(3) && t(3) == t(4)) {
    putIc(OpLoop, t(6), 0, t(2), t(5));
  } else if (matchPattern(TpInc, tokens, r) && t(2) == t(3)) {
    putIc(OpInc, t(2), 0, 0, 0);
  } else if (matchPattern(TpArith, tokens, r) && t(4) >= TkPlus && t(4) <= TkShr) {
    putIc(t(4) - 9, t(2), t(3), t(5), 0);
  } else if (matchPattern(TpPrint, tokens, r)) {
    res = expr(2);
    putIc(OpPrint, res, 0, 0, 0);
  } else if (matchPattern(TpGoto, tokens, r)) {
    putIc(OpGoto, t(2), 0, 0, 0);
  } else if (matchPattern(TpIfGoto, tokens, r)) {
    compileCondJump(tokens, r[2], r[3], 0, t(4), res);
  } else if (matchPattern(TpTime, tokens, r)) {
    putIc(OpTime, 0, 0, 0, 0);
  } else if (matchPattern(TpLabel, tokens, r)) {
    placeLabel(t(2));
  } else if (matchPattern(TpIf, tokens, r)) {
    if (!openBlock(FrameIf)) return -1;
    f = &blocks[bd];
    f[FElse] = newLabel();
    f[FEnd] = 0;
    compileCondJump(tokens, r[2], r[3], 1, f[FElse], res);
  } else if (matchPattern(TpElse, tokens, r) && f[FKind] == FrameIf && f[FEnd] == 0) {
    // A second else would leave the first end label unplaced.
    f[FEnd] = newLabel();
    putIc(OpGoto, f[FEnd], 0, 0, 0);
    placeLabel(f[FElse]);
  } else if (matchPattern(TpEndIf, tokens, r) && f[FKind] == FrameIf) {
    placeLabel(f[FEnd] ? f[FEnd] : f[FElse]);
    bd -= FrameWords;
  } else if (matchPattern(TpFor, tokens, r)) {
    if (!openBlock(FrameFor)) return -1;
    f = &blocks[bd];
    f[FTop] = newLabel();
    f[FContinue] = newLabel();
    f[FBreak] = newLabel();
    f[FOuterLbd] = lbd;
    lbd = bd;
    f[FCondStart] = r[4];
    f[FCondEnd] = r[5];
    f[FStepStart] = r[6];
    f[FStepEnd] = r[7];
    res = expr(2);
    if (r[5] > r[4]) compileCondJump(tokens, r[4], r[5], 1, f[FBreak], res);
    placeLabel(f[FTop]);
  } else if (matchPattern(TpEndFor, tokens, r) && f[FKind] == FrameFor) {
    closeFor(tokens, res);
  } else if (matchPattern(TpContinue, tokens, r) && lbd > 0) {
    putIc(OpGoto, blocks[lbd + FContinue], 0, 0, 0);
  } else if (matchPattern(TpBreak, tokens, r) && lbd > 0) {
    putIc(OpGoto, blocks[lbd + FBreak], 0, 0, 0);
  } else if (matchPattern(TpIfContinue, tokens, r) && lbd > 0) {
    compileCondJump(tokens, r[2], r[3], 0, blocks[lbd + FContinue], res);
  } else if (matchPattern(TpIfBreak, tokens, r) && lbd > 0) {
    compileCondJump(tokens, r[2], r[3], 0, blocks[lbd + FBreak], res);
  } else if (matchPattern(TpPrints, tokens, r)) {
    res = expr(2);
    putIc(OpPrints, res, 0, 0, 0);
  } else if (isDeclKeyword(tokens, r)) {
    return compileDecl(tokens, pos, res);
  } else if (matchPattern(TpStatic, tokens, r)) {
    // the word alone: "static" before a declaration is skipped
  } else if (isLateDeclKeyword(tokens, r)) {
    return compileDecl(tokens, pos, res);
  } else if (matchPattern(TpPr, tokens, r)) {
    res = expr(2);
    putIc(OpPrint, res, 0, 0, 0);
  } else if (matchPattern(TpPrs, tokens, r)) {
    res = expr(2);
    putIc(OpPrs, res, 0, 0, 0);
  } else if (matchPattern(TpPrsp, tokens, r)) {
    putIc(OpPrsp, 0, 0, 0, 0);
  } else if (matchPattern(TpPrlf, tokens, r)) {
    putIc(OpPrlf, 0, 0, 0, 0);
  } else if (matchPattern(TpExprStmt, tokens, r)) {
    res = expr(2);
  } else {
    res = -1;
    return pos;
  }
  return r[1];
}

// A jump target must be the start of an instruction of this program, at
// most its OpEnd, and no OpArgs of a call group.
bool isInstrStart(int32_t target, int32_t endPos) {
  return target >= 0 && target % IcInstrWords == 0 && target <= endPos && icBuf[target] != OpArgs;
}

bool isJumpOp(int32_t op) { return op >= OpGoto && op <= OpLoop; }

// Writes each jump's final target into op2, threading through OpGoto
// chains (a cycle stops after as many steps as there are instructions).
// Returns false after "bad label" when a target is no instruction start.
bool resolveJumps() {
  int32_t endPos = icCount - IcInstrWords;
  for (int32_t k = 0; k < endPos; k += IcInstrWords) {
    if (isJumpOp(icBuf[k]) && !isInstrStart(tokenVal[icBuf[k + 1]], endPos)) {
      std::printf("bad label : %s\n", text(icBuf[k + 1]));
      return false;
    }
  }
  int32_t steps = icCount / IcInstrWords;
  for (int32_t k = 0; k < endPos; k += IcInstrWords) {
    if (!isJumpOp(icBuf[k])) continue;
    int32_t target = tokenVal[icBuf[k + 1]];
    for (int32_t n = 0; n < steps && icBuf[target] == OpGoto; n++) target = tokenVal[icBuf[target + 1]];
    icBuf[k + 2] = target;
  }
  return true;
}

}  // namespace

void compilerInit() {
  static char emptyText[] = "";
  std::free(lexer(fixedTokenList));
  tokenStr[0] = emptyText;
}

void compileCondJump(const int32_t* tokens, int32_t start, int32_t end, int negate, int32_t label,
                     int32_t& errRef) {
  int32_t middle = tokens[start + 1];
  if (end - start == 3 && middle >= TkEq && middle <= TkGt) {
    putIc(OpJeq + ((middle - TkEq) ^ negate), label, 0, tokens[start], tokens[start + 2]);
    return;
  }
  int32_t v = stretch(tokens, start, end);
  putIc(OpJne - negate, label, 0, v, TkZero);
  tmpFree(v);
  if (v == -1) {
    tmpFree(errRef);
    errRef = -1;
  }
}

int compile(const char* source) {
  int32_t* lines = nullptr;
  int32_t* tokens = lexer(source, &lines);
  if (!tokens) return 1;
  // Released however the compilation ends, a limit's exit included.
  std::unique_ptr<int32_t, void (*)(void*)> ownTokens(tokens, std::free), ownLines(lines, std::free);
  int32_t n = 0;
  while (tokens[n]) n++;
  tokens[n] = TkSemi;
  emitReset();
  bd = lbd = 0;

  int32_t pos = 0;
  int status = 0;
  while (tokens[pos]) {
    emitLine = lines[pos];
    int32_t res = 0;
    int32_t next = statement(tokens, pos, res);
    if (next < 0) {
      status = 1;
      break;
    }
    tmpFree(res);
    if (res == -1) {
      std::printf("syntax error : %s %s %s %s\n", text(tokens[pos]), text(tokens[pos + 1]),
                  text(tokens[pos + 2]), text(tokens[pos + 3]));
      status = 1;
      break;
    }
    pos = next;
  }
  emitLine = lines[n];
  if (status) return status;

  putIc(OpEnd, 0, 0, 0, 0);
  if (bd > 0) {
    std::printf("block nesting error (bd=%d, lbd=%d)\n", bd, lbd);
    return 1;
  }
  return resolveJumps() ? 0 : 1;
}
