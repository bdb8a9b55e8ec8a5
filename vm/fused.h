/* Superinstructions: runs of two or three instructions that the executor
 * runs as one handler wherever the ic holds them in a row.
 *
 * Only the executor's prepared copy changes: every instruction of a run
 * keeps its place and its own handler, so a jump can still land on any of
 * them. The run's handler is its instructions' steps one after the other,
 * so every value slot (temporaries included) holds after each step what it
 * holds after that instruction alone, and a runtime error in a step stops
 * the run at that instruction's line with the earlier steps done.
 * Conditional jumps may stand anywhere in a run (not taken, the run goes
 * on), a Goto only last.
 *
 * FUSE2(a, b) and FUSE3(a, b, c) name the opcodes of a run, each an opcode
 * with a step in vm/exec.cpp. The compiler's shapes that they cover are
 * noted above each group.
 */
// clang-format off
#define VESK_FUSED(FUSE2, FUSE3)                                            \
  /* x = a OP b; as an expression: the temporary, then the copy */         \
  FUSE2(Add, Cpy) FUSE2(Sub, Cpy) FUSE2(Mul, Cpy) FUSE2(Div, Cpy)           \
  FUSE2(Mod, Cpy) FUSE2(And, Cpy) FUSE2(Xor, Cpy) FUSE2(Shr, Cpy)           \
  FUSE2(Neg, Cpy) FUSE2(ArrGet, Cpy)                                         \
  /* y = x++; and x++ as a statement: the old value, then the increment */ \
  FUSE2(Cpy, Inc)                                                           \
  /* a test of a comparison's value: if (a < b && ...), if (a[i] == 0) */  \
  FUSE2(Ceq, Jeq) FUSE2(Cne, Jeq) FUSE2(Clt, Jeq) FUSE2(Cge, Jeq)           \
  FUSE2(Cle, Jeq) FUSE2(Cgt, Jeq)                                           \
  FUSE2(Ceq, Jne) FUSE2(Cne, Jne) FUSE2(Clt, Jne) FUSE2(Cge, Jne)           \
  FUSE2(Cle, Jne) FUSE2(Cgt, Jne)                                           \
  /* ... of a computed value: if (a + b > c), if (a[i] == 0) */            \
  FUSE3(Add, Cgt, Jne) FUSE3(Add, Clt, Jeq) FUSE3(Add, Clt, Jne)            \
  FUSE3(Div, Cle, Jeq) FUSE3(ArrGet, Ceq, Jeq) FUSE3(ArrGet, Ceq, Jne)      \
  /* for (...; i < n; i = i + k): the step, its copy and the test */       \
  FUSE3(Add, Cpy, Jlt) FUSE3(Add, Cpy, Jle) FUSE3(Sub, Cpy, Jgt)            \
  FUSE3(Sub, Cpy, Jge)                                                      \
  /* the last statement of a counting loop's body, then the loop */        \
  FUSE2(Cpy, Loop) FUSE2(Add, Loop) FUSE2(ArrSet, Loop) FUSE2(Inc, Loop)    \
  /* arithmetic of a longer expression: s = s + (i * j) % 7; */            \
  FUSE2(Mul, Mod) FUSE2(Mul, Add) FUSE2(Mul, Sub) FUSE2(Mul, Div)           \
  FUSE2(Add, Mod) FUSE2(Add, Mul) FUSE2(Sub, Mul) FUSE2(Sub, Add)           \
  FUSE2(Mod, Add) FUSE2(Mod, Mul) FUSE2(Shr, Shr) FUSE2(Div, Sub)           \
  FUSE2(Mod, Mod) FUSE2(Div, Mul) FUSE2(Sub, Sub) FUSE2(Add, Add)           \
  /* element moves: t = a[i]; a[i] = a[j]; a[j] = t; a[i] = a[i - 1] + x; */ \
  FUSE2(ArrGet, ArrSet) FUSE2(ArrGet, ArrGet) FUSE2(ArrSet, ArrSet)         \
  FUSE2(Sub, ArrGet) FUSE2(Add, ArrGet) FUSE2(Add, ArrSet)                  \
  /* copies in a row: a = b; b = t; */                                     \
  FUSE2(Cpy, Cpy) FUSE3(Cpy, Cpy, Cpy)
// clang-format on
