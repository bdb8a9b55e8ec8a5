// The compiler's pattern templates with their cache IDs (built-in calls
// are in builtins.h). Each template has an ID of its own: the cache keeps
// the first text lexed under an ID. Wildcards and their slots are described
// in pattern.h.
#pragma once

#include <array>

// STATEMENT(name, id, text, guard, emit): the statement forms in the order
// compile tries them. The first form whose template matches and whose
// guard holds compiles the statement with its emit function (both in
// statements.cpp); when none does, the statement is a syntax error.
// clang-format off
#define VESK_STATEMENTS(STATEMENT)                                                                      \
  STATEMENT(Copy,       0,  "!2 = !3;",                           always,        copy)                  \
  STATEMENT(IncLoop,    10, "!2 = !3 + 1; if (!4 < !5) goto !6;", oneCounter,    incLoop)               \
  STATEMENT(Inc,        9,  "!2 = !3 + 1;",                       sameVariable,  inc)                   \
  STATEMENT(Arith,      1,  "!2 = !3 !4 !5;",                     arithOperator, arith)                 \
  STATEMENT(Print,      3,  "print %2;",                          always,        valueOp<OpPrint>)      \
  STATEMENT(Goto,       4,  "goto !2;",                           always,        jump)                  \
  STATEMENT(IfGoto,     5,  "if (%2) goto !4;",                   always,        jumpIf)                \
  STATEMENT(Time,       6,  "time;",                              always,        plainOp<OpTime>)       \
  STATEMENT(Label,      7,  "!2:",                                always,        label)                 \
  STATEMENT(If,         11, "if (%2) {",                          always,        openIf)                \
  STATEMENT(Else,       12, "} else {",                           ifWithoutElse, openElse)              \
  STATEMENT(EndIf,      13, "}",                                  inIf,          closeIf)               \
  STATEMENT(For,        14, "for (&2; &4; &6) {",                 always,        openFor)               \
  STATEMENT(EndFor,     15, "}",                                  inFor,         closeFor)              \
  STATEMENT(Continue,   16, "continue;",                          inLoop,        loopJump<FContinue>)   \
  STATEMENT(Break,      17, "break;",                             inLoop,        loopJump<FBreak>)      \
  STATEMENT(IfContinue, 18, "if (%2) continue;",                  inLoop,        loopJumpIf<FContinue>) \
  STATEMENT(IfBreak,    19, "if (%2) break;",                     inLoop,        loopJumpIf<FBreak>)    \
  STATEMENT(Prints,     20, "prints %2;",                         always,        valueOp<OpPrints>)     \
  /* the declaration keywords, with "static" alone between them */                                      \
  STATEMENT(Int,        21, "int",                                always,        declaration)           \
  STATEMENT(VWin,       22, "VWin",                               always,        declaration)           \
  STATEMENT(VInt,       24, "VInt",                               always,        declaration)           \
  STATEMENT(Static,     23, "static",                             always,        nothing)               \
  STATEMENT(VPlay,      25, "VPlay",                              always,        declaration)           \
  STATEMENT(VInt32,     26, "VInt32",                             always,        declaration)           \
  STATEMENT(Char,       27, "char",                               always,        declaration)           \
  STATEMENT(Pr,         28, "pr %2;",                             always,        valueOp<OpPrint>)      \
  STATEMENT(Prs,        29, "prs %2;",                            always,        valueOp<OpPrs>)        \
  STATEMENT(Prsp,       30, "prsp;",                              always,        plainOp<OpPrsp>)       \
  STATEMENT(Prlf,       31, "prlf;",                              always,        plainOp<OpPrlf>)       \
  STATEMENT(ExprStmt,   8,  "&2;",                                always,        value)

// TEMPLATE(name, id, text): the templates of expressions and declarators.
#define VESK_TEMPLATES(TEMPLATE)                                  \
  /* expressions */                                               \
  TEMPLATE(Paren,      80,  "(%2)")                               \
  TEMPLATE(ArrSet,     81,  "[%2]=")                              \
  TEMPLATE(ArrGet,     82,  "[%2]")                               \
  /* declarators, in the order compileDecl tries them */         \
  TEMPLATE(DeclStatic, 150, "static")                             \
  TEMPLATE(ArrLast,    100, "!2[%3];")                            \
  TEMPLATE(ArrMore,    101, "!2[%3],")                            \
  TEMPLATE(ArrInit,    102, "!2[%3] = {")                         \
  TEMPLATE(Star,       103, "*")                                  \
  TEMPLATE(ScalarMore, 104, "!2,")                                \
  TEMPLATE(ScalarLast, 105, "!2;")                                \
  TEMPLATE(InitMore,   106, "!2 = %3,")                           \
  TEMPLATE(InitLast,   107, "!2 = %3;")
// clang-format on

// Both tables, for a TEMPLATE(name, id, text, ...) that takes the rows of
// either.
#define VESK_ALL_TEMPLATES(TEMPLATE) VESK_STATEMENTS(TEMPLATE) VESK_TEMPLATES(TEMPLATE)

enum TemplateId : int {
#define TEMPLATE(name, id, text, ...) Tp##name = id,
  VESK_ALL_TEMPLATES(TEMPLATE)
#undef TEMPLATE
};

constexpr int PatternSlots = 1000;  // pattern IDs 0 to 999

// The text of each template ID, null where there is none.
inline constexpr auto templateTexts = [] {
  std::array<const char*, PatternSlots> t{};
#define TEMPLATE(name, id, text, ...) t[id] = text;
  VESK_ALL_TEMPLATES(TEMPLATE)
#undef TEMPLATE
  return t;
}();

static_assert([] {
  int n = 0;
  for (const char* t : templateTexts) n += t != nullptr;
#define TEMPLATE(name, id, text, ...) n--;
  VESK_ALL_TEMPLATES(TEMPLATE)
#undef TEMPLATE
  return n == 0;
}(), "every template has an ID of its own");
