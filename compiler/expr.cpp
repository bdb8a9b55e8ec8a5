#include "compiler/expr.h"

#include "compiler/builtins.h"
#include "compiler/emit.h"
#include "compiler/pattern.h"
#include "compiler/tokens.h"
#include "runtime/platform/stack.h"
#include "vm/ic.h"

namespace {

constexpr int ExprSlots = 18;  // the eight-argument call writes slot 17

// The compiler recurses once for every level of nesting. Nesting deeper
// than MaxExprDepth fails the expression; so does nesting that comes within
// StackMargin of the end of the thread's stack, whatever size the user gave
// it (looked at once the nesting is deeper than CheckedDepth).
constexpr int MaxExprDepth = 10000;
constexpr int CheckedDepth = 64;
constexpr uintptr_t StackMargin = 128 * 1024;
int exprDepth;
struct DepthGuard {
  DepthGuard() { exprDepth++; }
  ~DepthGuard() { exprDepth--; }
};

// The frame's address, not a local's: a sanitizer may keep locals elsewhere.
bool stackRunsOut() {
  thread_local const uintptr_t floor = [] {
    uintptr_t low = vPlatStackLow();
    return low ? low + StackMargin : 0;
  }();
  return reinterpret_cast<uintptr_t>(__builtin_frame_address(0)) < floor;
}

struct Infix {
  int32_t token;
  int level;
  int32_t opcode;  // OpCpy for "=", the jump opcode for && and ||
};

// The operand of a prefix "-" or "++" takes postfix operators only.
constexpr int PrefixLevel = 2;
// "(%2)", "[%2]=" and "[%2]": the stretch inside the brackets.
constexpr int SlotInner = 2;

// Levels 10 and 13 have no operators. "=" takes its right operand at 15.
// clang-format off
constexpr Infix infixOps[] = {
    {TkStar, 3, OpMul},   {TkSlash, 3, OpDiv}, {TkPercent, 3, OpMod}, {TkPlus, 4, OpAdd},
    {TkMinus, 4, OpSub},  {TkShr, 5, OpShr},   {TkLt, 6, OpClt},      {TkGe, 6, OpCge},
    {TkLe, 6, OpCle},     {TkGt, 6, OpCgt},    {TkEq, 7, OpCeq},      {TkNe, 7, OpCne},
    {TkAmp, 8, OpAnd},    {TkCaret, 9, OpXor}, {TkAndAnd, 11, OpJeq}, {TkOrOr, 12, OpJne},
    {TkAssign, 14, OpCpy},
};
// clang-format on
constexpr int AssignLevel = 14;

static_assert([] {
  for (const Infix& o : infixOps) {
    if (o.token >= TkEq && o.token <= TkGt && o.opcode != o.token - 3) return false;
    if (o.token >= TkPlus && o.token <= TkShr && o.opcode != o.token - 9) return false;
  }
  return true;
}(), "comparisons are token code - 3, arithmetic token code - 9");

const Infix* infixOf(int32_t token) {
  for (const Infix& o : infixOps)
    if (o.token == token) return &o;
  return nullptr;
}

// a && b and a || b: t = the value when a decides; jump to the end on
// a and on b; else t = the other value.
int32_t logical(const Infix& o, int32_t left, const int32_t* tokens, int32_t& pos, int32_t end,
                int32_t& right) {
  bool isAnd = o.token == TkAndAnd;
  int32_t decided = isAnd ? TkZero : TkOne;
  int32_t t = tmpAlloc();
  putIc(OpCpy, t, decided, 0, 0);
  int32_t label = newLabel();
  putIc(o.opcode, label, 0, left, TkZero);
  right = compileExpr(o.level, tokens, pos, end);
  putIc(o.opcode, label, 0, right, TkZero);
  putIc(OpCpy, t, isAnd ? TkOne : TkZero, 0, 0);
  placeLabel(label);
  return t;
}

// The temporary for the value computed from operand; none is taken for a
// failed operand, which fails the expression anyway.
int32_t takeTmp(int32_t operand) { return operand == -1 ? -1 : tmpAlloc(); }

}  // namespace

int32_t compileExpr(int level, const int32_t* tokens, int32_t& pos, int32_t end) {
  if (pos >= end) return 0;
  DepthGuard guard;
  if (exprDepth > MaxExprDepth || (exprDepth > CheckedDepth && stackRunsOut())) return -1;
  int32_t p = pos;
  int32_t r[ExprSlots];
  int32_t res = 0, left = 0, right = 0;

  // The operand.
  r[SlotStart] = p;
  if (matchPattern(TpParen, tokens, r)) {
    int32_t q = r[SlotInner];
    res = compileExpr(ExprTop, tokens, q, r[SlotInner + 1]);
    p = r[SlotEnd];
  } else if (tokens[p] == TkInc) {
    p++;
    res = compileExpr(PrefixLevel, tokens, p, end);
    putIc(OpInc, res, 0, 0, 0);
  } else if (tokens[p] == TkMinus) {
    p++;
    right = compileExpr(PrefixLevel, tokens, p, end);  // released with the first step below
    res = takeTmp(right);
    putIc(OpNeg, res, right, 0, 0);
  } else {
    bool call = false;
    for (const Builtin& b : builtins) {
      r[SlotStart] = p;
      if ((call = compileBuiltin(b.id, b.text, tokens, r, b.argCount, b.opcode, res))) break;
    }
    p = call ? r[SlotEnd] : p + 1;
    if (!call) res = tokens[p - 1];
  }

  for (;;) {
    // What the last step read is no longer needed; its result is the new left.
    if (left != res) tmpFree(left);
    if (right != res) tmpFree(right);
    left = res;
    if (res == -1 || right == -1) {
      tmpFree(left);
      return -1;
    }
    right = 0;
    if (p >= end) break;
    int32_t tk = tokens[p];
    r[SlotStart] = p;
    if (tk == TkInc) {  // postfix: the old value
      p++;
      res = tmpAlloc();
      putIc(OpCpy, res, left, 0, 0);
      putIc(OpInc, left, 0, 0, 0);
    } else if (level > AssignLevel && matchPattern(TpArrSet, tokens, r)) {
      int32_t q = r[SlotInner];
      right = compileExpr(ExprTop, tokens, q, r[SlotInner + 1]);
      p = r[SlotEnd];
      res = compileExpr(AssignLevel + 1, tokens, p, end);
      putIc(OpArrSet, left, right, res, 0);
    } else if (matchPattern(TpArrGet, tokens, r)) {
      int32_t q = r[SlotInner];
      right = compileExpr(ExprTop, tokens, q, r[SlotInner + 1]);
      p = r[SlotEnd];
      res = takeTmp(right);
      putIc(OpArrGet, left, right, res, 0);
    } else if (const Infix* o = infixOf(tk); o && o->level < level) {
      p++;
      if (o->token == TkAndAnd || o->token == TkOrOr) {
        res = logical(*o, left, tokens, p, end, right);
      } else if (o->token == TkAssign) {
        right = compileExpr(AssignLevel + 1, tokens, p, end);
        putIc(OpCpy, left, right, 0, 0);
      } else {
        right = compileExpr(o->level, tokens, p, end);
        res = takeTmp(right);
        putIc(o->opcode, res, left, right, 0);
      }
    } else {
      break;
    }
  }
  if (level == ExprTop && p < end) {
    tmpFree(left);
    return -1;
  }
  pos = p;
  return left;
}

int compileBuiltin(int id, const char* templateText, const int32_t* tokens, int32_t* result,
                   int argCount, int32_t opcode, int32_t& resultToken) {
  if (!matchPattern(id, templateText, tokens, result)) return 0;
  int32_t t = tmpAlloc();
  int32_t args[12] = {};
  bool failed = false;
  for (int k = 1; k <= argCount; k++) {
    int32_t q = result[2 * k];
    args[k] = compileExpr(ExprTop, tokens, q, result[2 * k + 1]);
    failed |= args[k] == -1;
  }
  putIc(opcode, t, args[1], args[2], args[3]);
  if (argCount > 3) putIc(OpArgs, args[4], args[5], args[6], args[7]);
  if (argCount > 7) putIc(OpArgs, args[8], 0, 0, 0);
  for (int k = 1; k <= argCount; k++) tmpFree(args[k]);
  if (failed) tmpFree(t);
  resultToken = failed ? -1 : t;
  return 1;
}
