// The compiler's pattern templates with their cache IDs (built-in calls
// are in builtins.h). Each template has an ID of its own: the cache keeps
// the first text lexed under an ID.
#pragma once

#include <array>

// TEMPLATE(name, id, text)
#define VESK_TEMPLATES(TEMPLATE)                                       \
  /* statements, in the order compile tries them */                   \
  TEMPLATE(Copy, 0, "!2 = !3;")                                        \
  TEMPLATE(IncLoop, 10, "!2 = !3 + 1; if (!4 < !5) goto !6;")          \
  TEMPLATE(Inc, 9, "!2 = !3 + 1;")                                     \
  TEMPLATE(Arith, 1, "!2 = !3 !4 !5;")                                 \
  TEMPLATE(Print, 3, "print %2;")                                      \
  TEMPLATE(Goto, 4, "goto !2;")                                        \
  TEMPLATE(IfGoto, 5, "if (%2) goto !4;")                              \
  TEMPLATE(Time, 6, "time;")                                           \
  TEMPLATE(Label, 7, "!2:")                                            \
  TEMPLATE(If, 11, "if (%2) {")                                        \
  TEMPLATE(Else, 12, "} else {")                                       \
  TEMPLATE(EndIf, 13, "}")                                             \
  TEMPLATE(For, 14, "for (&2; &4; &6) {")                              \
  TEMPLATE(EndFor, 15, "}")                                            \
  TEMPLATE(Continue, 16, "continue;")                                  \
  TEMPLATE(Break, 17, "break;")                                        \
  TEMPLATE(IfContinue, 18, "if (%2) continue;")                        \
  TEMPLATE(IfBreak, 19, "if (%2) break;")                              \
  TEMPLATE(Prints, 20, "prints %2;")                                   \
  TEMPLATE(Int, 21, "int")                                             \
  TEMPLATE(VWin, 22, "VWin")                                           \
  TEMPLATE(VInt, 24, "VInt")                                           \
  TEMPLATE(Static, 23, "static")                                       \
  TEMPLATE(VPlay, 25, "VPlay")                                         \
  TEMPLATE(VInt32, 26, "VInt32")                                       \
  TEMPLATE(Char, 27, "char")                                           \
  TEMPLATE(Pr, 28, "pr %2;")                                           \
  TEMPLATE(Prs, 29, "prs %2;")                                         \
  TEMPLATE(Prsp, 30, "prsp;")                                          \
  TEMPLATE(Prlf, 31, "prlf;")                                          \
  TEMPLATE(ExprStmt, 8, "&2;")                                         \
  /* expressions */                                                    \
  TEMPLATE(Paren, 80, "(%2)")                                          \
  TEMPLATE(ArrSet, 81, "[%2]=")                                        \
  TEMPLATE(ArrGet, 82, "[%2]")                                         \
  /* declarators, in the order compileDecl tries them */              \
  TEMPLATE(DeclStatic, 150, "static")                                  \
  TEMPLATE(ArrLast, 100, "!2[%3];")                                    \
  TEMPLATE(ArrMore, 101, "!2[%3],")                                    \
  TEMPLATE(ArrInit, 102, "!2[%3] = {")                                 \
  TEMPLATE(Star, 103, "*")                                             \
  TEMPLATE(ScalarMore, 104, "!2,")                                     \
  TEMPLATE(ScalarLast, 105, "!2;")                                     \
  TEMPLATE(InitMore, 106, "!2 = %3,")                                  \
  TEMPLATE(InitLast, 107, "!2 = %3;")

enum TemplateId : int {
#define TEMPLATE(name, id, text) Tp##name = id,
  VESK_TEMPLATES(TEMPLATE)
#undef TEMPLATE
};

constexpr int PatternSlots = 1000;  // pattern IDs 0 to 999

// The text of each template ID, null where there is none.
inline constexpr auto templateTexts = [] {
  std::array<const char*, PatternSlots> t{};
#define TEMPLATE(name, id, text) t[id] = text;
  VESK_TEMPLATES(TEMPLATE)
#undef TEMPLATE
  return t;
}();

static_assert([] {
  int n = 0;
  for (const char* t : templateTexts) n += t != nullptr;
#define TEMPLATE(name, id, text) n--;
  VESK_TEMPLATES(TEMPLATE)
#undef TEMPLATE
  return n == 0;
}(), "every template has an ID of its own");
