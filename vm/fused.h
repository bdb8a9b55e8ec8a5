/* Steps and superinstructions.
 *
 * A step is a core opcode's effect on one instruction, written once in
 * vm/exec.cpp as STEP_<op>(p, r, inputs...): it computes from its input
 * values, writes its destination slot and names the value written r. Its
 * own handler runs it on the instruction's operands; a run (below) runs
 * several in a row.
 *
 * STEP(op, inputs, dest): the operands the step reads, in order, and the
 * one it writes (none for jumps and stores into arrays).
 */
// clang-format off
#define VESK_STEPS(STEP)                                             \
  STEP(Cpy, (b), a)                                                  \
  STEP(Ceq, (b, c), a) STEP(Cne, (b, c), a) STEP(Clt, (b, c), a)     \
  STEP(Cge, (b, c), a) STEP(Cle, (b, c), a) STEP(Cgt, (b, c), a)     \
  STEP(Add, (b, c), a) STEP(Sub, (b, c), a) STEP(Mul, (b, c), a)     \
  STEP(Div, (b, c), a) STEP(Mod, (b, c), a) STEP(And, (b, c), a)     \
  STEP(Xor, (b, c), a) STEP(Shr, (b, c), a)                          \
  STEP(Inc, (a), a) STEP(Neg, (b), a)                                \
  STEP(Goto, (a), none)                                              \
  STEP(Jeq, (c, d), none) STEP(Jne, (c, d), none)                    \
  STEP(Jlt, (c, d), none) STEP(Jge, (c, d), none)                    \
  STEP(Jle, (c, d), none) STEP(Jgt, (c, d), none)                    \
  STEP(Loop, (c, d), c)                                              \
  STEP(ArrSet, (a, b, c), none) STEP(ArrGet, (a, b), c)
// clang-format on

/* Runs: two to four instructions in a row that the executor runs as one
 * handler wherever the ic holds them.
 *
 * Only the executor's prepared copy changes: every instruction of a run
 * keeps its place and its own handler, so a jump can still land on any of
 * them. The run's handler is its instructions' steps one after the other,
 * so every value slot (temporaries included) holds after each step what it
 * holds after that instruction alone, and a runtime error in a step stops
 * at that instruction's line with the earlier steps done. Conditional
 * jumps may stand anywhere in a run (not taken, the run goes on), a Goto
 * only last.
 *
 * FUSE2(name, op0, inputs0, op1, inputs1), FUSE3(...), FUSE4(...): the
 * steps of a run with their inputs: the step's own operands as in its
 * STEP row, or Rk, the value that step k of the run wrote. A run with Rk
 * is chosen only where that operand names the slot step k wrote and no
 * step between wrote it again, so the value is the one the slot holds; the
 * step then takes it without a load that waits on the store before it.
 */
// clang-format off
#define VESK_FUSED(FUSE2, FUSE3, FUSE4)                                        \
  /* x = a OP b; as an expression: the value into a temporary, then x */      \
  FUSE2(AddCpy, Add, (b, c), Cpy, (R0))                                        \
  FUSE2(SubCpy, Sub, (b, c), Cpy, (R0))                                        \
  FUSE2(MulCpy, Mul, (b, c), Cpy, (R0))                                        \
  FUSE2(DivCpy, Div, (b, c), Cpy, (R0))                                        \
  FUSE2(ModCpy, Mod, (b, c), Cpy, (R0))                                        \
  FUSE2(AndCpy, And, (b, c), Cpy, (R0))                                        \
  FUSE2(XorCpy, Xor, (b, c), Cpy, (R0))                                        \
  FUSE2(ShrCpy, Shr, (b, c), Cpy, (R0))                                        \
  FUSE2(NegCpy, Neg, (b), Cpy, (R0))                                           \
  FUSE2(ArrGetCpy, ArrGet, (a, b), Cpy, (R0))                                  \
  /* y = x++; and x++; as a statement: the old value, then the increment */   \
  FUSE2(CpyInc, Cpy, (b), Inc, (a))                                            \
  /* a comparison's value tested: if (a < b && ...), if (!(a < b)) */         \
  FUSE2(CeqJeq, Ceq, (b, c), Jeq, (R0, d)) FUSE2(CeqJne, Ceq, (b, c), Jne, (R0, d)) \
  FUSE2(CneJeq, Cne, (b, c), Jeq, (R0, d)) FUSE2(CneJne, Cne, (b, c), Jne, (R0, d)) \
  FUSE2(CltJeq, Clt, (b, c), Jeq, (R0, d)) FUSE2(CltJne, Clt, (b, c), Jne, (R0, d)) \
  FUSE2(CgeJeq, Cge, (b, c), Jeq, (R0, d)) FUSE2(CgeJne, Cge, (b, c), Jne, (R0, d)) \
  FUSE2(CleJeq, Cle, (b, c), Jeq, (R0, d)) FUSE2(CleJne, Cle, (b, c), Jne, (R0, d)) \
  FUSE2(CgtJeq, Cgt, (b, c), Jeq, (R0, d)) FUSE2(CgtJne, Cgt, (b, c), Jne, (R0, d)) \
  /* && and ||: the result set to 0 or 1 around the tests, then tested */    \
  FUSE2(CpyJeq, Cpy, (b), Jeq, (c, d)) FUSE2(CpyJne, Cpy, (b), Jne, (c, d))   \
  FUSE2(BoolJeq, Cpy, (b), Jeq, (R0, d)) FUSE2(BoolJne, Cpy, (b), Jne, (R0, d)) \
  FUSE3(CeqCpyJeq, Ceq, (b, c), Cpy, (b), Jeq, (R0, d))                        \
  FUSE3(CneCpyJeq, Cne, (b, c), Cpy, (b), Jeq, (R0, d))                        \
  FUSE3(CltCpyJeq, Clt, (b, c), Cpy, (b), Jeq, (R0, d))                        \
  FUSE3(CgeCpyJeq, Cge, (b, c), Cpy, (b), Jeq, (R0, d))                        \
  FUSE3(CleCpyJeq, Cle, (b, c), Cpy, (b), Jeq, (R0, d))                        \
  FUSE3(CgtCpyJeq, Cgt, (b, c), Cpy, (b), Jeq, (R0, d))                        \
  FUSE3(CeqCpyJne, Ceq, (b, c), Cpy, (b), Jne, (R0, d))                        \
  FUSE3(CneCpyJne, Cne, (b, c), Cpy, (b), Jne, (R0, d))                        \
  FUSE3(CltCpyJne, Clt, (b, c), Cpy, (b), Jne, (R0, d))                        \
  FUSE3(CgeCpyJne, Cge, (b, c), Cpy, (b), Jne, (R0, d))                        \
  FUSE3(CleCpyJne, Cle, (b, c), Cpy, (b), Jne, (R0, d))                        \
  FUSE3(CgtCpyJne, Cgt, (b, c), Cpy, (b), Jne, (R0, d))                        \
  FUSE4(AddCltCpyJeq, Add, (b, c), Clt, (R0, c), Cpy, (b), Jeq, (R1, d))       \
  /* a computed value compared and tested: if (a + b > c), if (a[i] == 0) */  \
  FUSE3(AddCgtJne, Add, (b, c), Cgt, (R0, c), Jne, (R1, d))                    \
  FUSE3(AddCltJeq, Add, (b, c), Clt, (R0, c), Jeq, (R1, d))                    \
  FUSE3(ModCeqJeq, Mod, (b, c), Ceq, (R0, c), Jeq, (R1, d))                    \
  FUSE3(ModCeqJne, Mod, (b, c), Ceq, (R0, c), Jne, (R1, d))                    \
  FUSE3(DivCleJeq, Div, (b, c), Cle, (b, R0), Jeq, (R1, d))                    \
  FUSE3(ArrGetCeqJeq, ArrGet, (a, b), Ceq, (R0, c), Jeq, (R1, d))              \
  FUSE3(ArrGetCeqJne, ArrGet, (a, b), Ceq, (R0, c), Jne, (R1, d))              \
  FUSE4(ArrGet2CgeJne, ArrGet, (a, b), ArrGet, (a, b), Cge, (R0, R1), Jne, (R2, d)) \
  FUSE4(ArrGet2CltJeq, ArrGet, (a, b), ArrGet, (a, b), Clt, (R0, R1), Jeq, (R2, d)) \
  /* for (...; i < n; i = i + k): the step, its copy and the test */          \
  FUSE3(AddCpyJlt, Add, (b, c), Cpy, (R0), Jlt, (R1, d))                       \
  FUSE3(AddCpyJle, Add, (b, c), Cpy, (R0), Jle, (R1, d))                       \
  FUSE3(SubCpyJgt, Sub, (b, c), Cpy, (R0), Jgt, (R1, d))                       \
  FUSE3(SubCpyJge, Sub, (b, c), Cpy, (R0), Jge, (R1, d))                       \
  /* the last statement of a counting loop's body, then the loop */           \
  FUSE3(AddCpyLoop, Add, (b, c), Cpy, (R0), Loop, (c, d))                      \
  FUSE2(CpyLoop, Cpy, (b), Loop, (c, d))                                       \
  FUSE2(AddLoop, Add, (b, c), Loop, (c, d))                                    \
  FUSE2(IncLoop, Inc, (a), Loop, (c, d))                                       \
  FUSE2(ArrSetLoop, ArrSet, (a, b, c), Loop, (c, d))                           \
  /* longer expressions: s = s + (i * j) % 7; t = (a + b) % m; */             \
  FUSE4(MulModAddCpy, Mul, (b, c), Mod, (R0, c), Add, (b, R1), Cpy, (R2))      \
  FUSE3(AddModCpy, Add, (b, c), Mod, (R0, c), Cpy, (R1))                       \
  FUSE3(MulAddCpy, Mul, (b, c), Add, (R0, c), Cpy, (R1))                       \
  FUSE3(MulSubCpy, Mul, (b, c), Sub, (R0, c), Cpy, (R1))                       \
  FUSE3(SubAddCpy, Sub, (b, c), Add, (R0, c), Cpy, (R1))                       \
  FUSE4(MulMulAddCpy, Mul, (b, c), Mul, (R0, c), Add, (R1, c), Cpy, (R2))      \
  FUSE4(MulDivSubCpy, Mul, (b, c), Div, (R0, c), Sub, (R1, c), Cpy, (R2))      \
  FUSE4(MulAddCpyJge, Mul, (b, c), Add, (R0, c), Cpy, (R1), Jge, (R2, d))      \
  FUSE2(MulMod, Mul, (b, c), Mod, (R0, c))                                     \
  FUSE2(MulAdd, Mul, (b, c), Add, (R0, c))                                     \
  FUSE2(AddMod, Add, (b, c), Mod, (R0, c))                                     \
  FUSE2(ModMul, Mod, (b, c), Mul, (R0, c))                                     \
  FUSE2(DivMul, Div, (b, c), Mul, (R0, c))                                     \
  FUSE2(ShrShr, Shr, (b, c), Shr, (b, c))                                      \
  FUSE2(MulMul, Mul, (b, c), Mul, (b, c))                                      \
  /* element moves: t = a[i]; a[i] = a[j]; a[j] = t; a[i + 1] = ... */        \
  FUSE2(ArrGetArrSet, ArrGet, (a, b), ArrSet, (a, b, R0))                      \
  FUSE2(ArrSetArrSet, ArrSet, (a, b, c), ArrSet, (a, b, c))                    \
  FUSE2(AddArrGet, Add, (b, c), ArrGet, (a, R0))                               \
  FUSE2(SubArrGet, Sub, (b, c), ArrGet, (a, R0))                               \
  FUSE2(AddArrSet, Add, (b, c), ArrSet, (a, b, R0))                            \
  FUSE3(ArrGetAddArrGet, ArrGet, (a, b), Add, (b, c), ArrGet, (a, R1))         \
  FUSE4(SwapStart, ArrGet, (a, b), Cpy, (R0), ArrGet, (a, b), ArrSet, (a, b, R2)) \
  FUSE3(ArrSetCpyGoto, ArrSet, (a, b, c), Cpy, (b), Goto, (a))                 \
  /* copies in a row: a = b; b = t; and a loop's last assignment */           \
  FUSE2(CpyCpy, Cpy, (b), Cpy, (b))                                            \
  FUSE3(CpyCpyLoop, Cpy, (b), Cpy, (b), Loop, (c, d))                          \
  FUSE2(CpyGoto, Cpy, (b), Goto, (a))
// clang-format on

/* VESK_EACH(f, k, (x, y)) is f(k, x), f(k, y): applies f to each of the up
 * to three inputs of a STEP row or a run's step. */
#define VESK_EACH(f, k, list) VESK_EACH_(f, k, VESK_UNPAREN list)
#define VESK_UNPAREN(...) __VA_ARGS__
#define VESK_EACH_(f, k, ...) \
  VESK_EACH_PICK(__VA_ARGS__, VESK_EACH3, VESK_EACH2, VESK_EACH1)(f, k, __VA_ARGS__)
#define VESK_EACH_PICK(x1, x2, x3, name, ...) name
#define VESK_EACH1(f, k, x) f(k, x)
#define VESK_EACH2(f, k, x, y) f(k, x), f(k, y)
#define VESK_EACH3(f, k, x, y, z) f(k, x), f(k, y), f(k, z)
