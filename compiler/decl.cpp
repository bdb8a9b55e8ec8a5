#include "compiler/decl.h"

#include <vector>

#include "compiler/emit.h"
#include "compiler/expr.h"
#include "compiler/pattern.h"
#include "compiler/tokens.h"
#include "vm/ic.h"
#include "vm/objects.h"

namespace {

// The wildcard slots of the declarator templates: "!2" the name declared,
// "%3" the element count of an array or the value assigned.
enum DeclSlot : int { SlotName = 2, SlotExpr = 3, DeclSlots = 5 };

int32_t stretch(const int32_t* tokens, const int32_t* r) {
  int32_t q = r[SlotExpr];
  return compileExpr(ExprTop, tokens, q, r[SlotExpr + 1]);
}

// The constant block of the list that starts at tokens[pos] (behind the
// "{"): each token but "," is an element, "-" negating the one after it.
// Returns the "}" position with the block in handle and count, or -1 for
// a list without its "}" or with a "-" before ",", "-" or "}".
int32_t initList(const int32_t* tokens, int32_t pos, int32_t& handle, int32_t& count) {
  std::vector<int32_t> values;
  for (; tokens[pos] != TkRBrace; pos++) {
    int32_t tk = tokens[pos];
    if (tk == 0) return -1;
    if (tk == TkComma) continue;
    if (tk == TkMinus) {
      int32_t next = tokens[++pos];
      if (next == 0 || next == TkComma || next == TkMinus || next == TkRBrace) return -1;
      values.push_back(static_cast<int32_t>(0u - static_cast<uint32_t>(tokenVal[next])));
    } else {
      values.push_back(tokenVal[tk]);
    }
  }
  count = static_cast<int32_t>(values.size());
  handle = objNewBlock(values.data(), count);
  return handle ? pos : -1;
}

}  // namespace

int32_t compileDecl(const int32_t* tokens, int32_t start, int32_t& errRef) {
  int32_t r[DeclSlots];
  int32_t pos = start;
  r[SlotStart] = pos;
  if (matchPattern(TpDeclStatic, tokens, r)) pos++;
  pos++;  // the type keyword
  while (tokens[pos - 1] != TkSemi) {
    r[SlotStart] = pos;
    int32_t value = 0;
    int32_t next;
    if (matchPattern(TpArrLast, tokens, r) || matchPattern(TpArrMore, tokens, r)) {
      value = stretch(tokens, r);
      putIc(OpArrNew, tokens[r[SlotName]], value, 0, 0);
      next = r[SlotEnd];
    } else if (matchPattern(TpArrInit, tokens, r)) {
      value = stretch(tokens, r);
      putIc(OpArrNew, tokens[r[SlotName]], value, 0, 0);
      int32_t handle = 0, count = 0;
      int32_t close = initList(tokens, r[SlotEnd], handle, count);
      if (close < 0) {
        tmpFree(value);
        errRef = -1;
        return pos;
      }
      putIc(OpArrInit, tokens[r[SlotName]], handle, count, 0);
      next = close + 2;  // the "}" and the "," or ";" behind it
    } else if (matchPattern(TpStar, tokens, r)) {
      pos = r[SlotEnd];
      continue;
    } else if (matchPattern(TpScalarMore, tokens, r) || matchPattern(TpScalarLast, tokens, r)) {
      next = r[SlotEnd];
    } else if (matchPattern(TpInitMore, tokens, r) || matchPattern(TpInitLast, tokens, r)) {
      value = stretch(tokens, r);
      putIc(OpCpy, tokens[r[SlotName]], value, 0, 0);
      next = r[SlotEnd];
    } else {
      return pos;
    }
    tmpFree(value);
    if (value == -1) {
      errRef = -1;
      return pos;
    }
    pos = next;
  }
  return pos;
}
