// A program text into ic: its statements in order, conditions, and jump
// resolution at the end.
#include "compiler/compile.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "compiler/emit.h"
#include "compiler/expr.h"
#include "compiler/hints.h"
#include "compiler/statements.h"
#include "compiler/tokens.h"
#include "vm/ic.h"

namespace {

// Opcodes computed from token codes here.
static_assert(OpJeq + (TkGt - TkEq) == OpJgt, "jump = OpJeq + comparison index");
static_assert(OpJne - 1 == OpJeq, "a value test is OpJne - negate");

// "a < b" and the other comparisons of two plain values are one jump.
constexpr int32_t ComparisonTokens = 3;

const char* text(int32_t code) { return tokenStr[code] ? tokenStr[code] : ""; }

// A jump target must be the start of an instruction of this program, at
// most its OpEnd, and no OpArgs of a call group.
bool isInstrStart(int32_t target, int32_t endPos) {
  return target >= 0 && target % IcInstrWords == 0 && target <= endPos && icBuf[target] != OpArgs;
}

bool isJumpOp(int32_t op) { return op >= OpGoto && op <= OpLoop; }

// Writes each jump's final target, threading through OpGoto chains (a
// cycle stops after as many steps as there are instructions). Returns
// false after "bad label" when a target is no instruction start.
bool resolveJumps() {
  int32_t endPos = icCount - IcInstrWords;
  auto labelValue = [](int32_t at) { return tokenVal[icBuf[at + JumpLabel]]; };
  for (int32_t k = 0; k < endPos; k += IcInstrWords) {
    if (isJumpOp(icBuf[k]) && !isInstrStart(labelValue(k), endPos)) {
      std::printf("bad label : %s\n", text(icBuf[k + JumpLabel]));
      hintLine(icLine[k / IcInstrWords]);
      return false;
    }
  }
  int32_t steps = icCount / IcInstrWords;
  for (int32_t k = 0; k < endPos; k += IcInstrWords) {
    if (!isJumpOp(icBuf[k])) continue;
    int32_t target = labelValue(k);
    for (int32_t n = 0; n < steps && icBuf[target] == OpGoto; n++) target = labelValue(target);
    icBuf[k + JumpTarget] = target;
  }
  return true;
}

}  // namespace

void compilerInit() {
  static char emptyText[] = "";
  std::free(lexer(fixedTokenList));
  tokenStr[0] = emptyText;
}

#ifdef VESK_FUZZ_BUILD
void tokenReset() {
  tokenClear();
  compilerInit();
}
#endif

void compileCondJump(const int32_t* tokens, int32_t start, int32_t end, int negate, int32_t label,
                     int32_t& errRef) {
  int32_t middle = tokens[start + 1];
  if (end - start == ComparisonTokens && middle >= TkEq && middle <= TkGt) {
    putIc(OpJeq + ((middle - TkEq) ^ negate), label, 0, tokens[start], tokens[start + 2]);
    return;
  }
  int32_t v = compileExpr(ExprTop, tokens, start, end);
  putIc(OpJne - negate, label, 0, v, TkZero);
  tmpFree(v);
  if (v == -1) {
    tmpFree(errRef);
    errRef = -1;
  }
}

int compile(const char* source) {
  int32_t firstNew = tokenCount;  // the codes this program brings in
  int32_t* lines = nullptr;
  int32_t* tokens = lexer(source, &lines);
  if (!tokens) {
    if (source) hintLexerError(source + lexerErrorOffset, lexerErrorLine);
    return 1;
  }
  // Released however the compilation ends, a limit's exit included.
  std::unique_ptr<int32_t, void (*)(void*)> ownTokens(tokens, std::free), ownLines(lines, std::free);
  int32_t n = 0;
  while (tokens[n]) n++;
  tokens[n] = TkSemi;
  emitReset();
  blocksReset();

  int32_t pos = 0;
  int status = 0;
  while (tokens[pos]) {
    emitLine = lines[pos];
    int32_t res = 0;
    int32_t next = compileStatement(tokens, pos, res);
    if (next < 0) {
      hintLine(lines[pos]);
      status = 1;
      break;
    }
    tmpFree(res);
    if (res == -1) {
      std::printf("syntax error : %s %s %s %s\n", text(tokens[pos]), text(tokens[pos + 1]),
                  text(tokens[pos + 2]), text(tokens[pos + 3]));
      hintStatement(tokens, pos, lines[pos]);
      status = 1;
      break;
    }
    pos = next;
  }
  emitLine = lines[n];
  if (status) return status;

  putIc(OpEnd, 0, 0, 0, 0);
  if (!blocksClosed()) {
    printBlockNesting();
    hintOpenBlock(tokens, lines);
    return 1;
  }
  if (!resolveJumps()) return 1;
  hintJumps(tokens, lines, firstNew);
  hintCompiled(tokens, lines);
  hintOperands(tokens, lines);
  return 0;
}
