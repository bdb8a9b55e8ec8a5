/* Steps and superinstructions.
 *
 * A step is a core opcode's effect on one instruction, written once in
 * vm/exec.cpp as STEP_<op>(p, r, J, inputs...): it computes from its input
 * values, writes its destination slot and names the value written r; a
 * step that jumps leaves through J. Its own handler runs it on the
 * instruction's operands; a run (below) runs several in a row.
 *
 * STEP(kind, op, inputs, dest): whether the step moves on to the next
 * instruction or may jump, the operands it reads, in order, and the one it
 * writes (none for jumps and stores into arrays). An input P(0, x) is
 * operand x, which the step's twin (below) carries from its own write.
 *
 * Kind `calls`: a built-in call that never waits, as a step that runs hold
 * (alone it keeps its call's handler). The step runs the call's handler,
 * with its checks and messages; the call reads its arguments from its
 * slots, so a run gives it its own operands. Args is the OpArgs that
 * holds the arguments past the third of the call before it: a step that
 * does nothing, so that the call and it stand as two steps in a run.
 */
// clang-format off
#define VESK_STEPS(STEP)                                             \
  STEP(moves, Cpy, (b), a)                                                  \
  STEP(moves, Ceq, (b, c), a) STEP(moves, Cne, (b, c), a) STEP(moves, Clt, (b, c), a)     \
  STEP(moves, Cge, (b, c), a) STEP(moves, Cle, (b, c), a) STEP(moves, Cgt, (b, c), a)     \
  STEP(moves, Add, (b, c), a) STEP(moves, Sub, (b, c), a) STEP(moves, Mul, (b, c), a)     \
  STEP(moves, Div, (b, c), a) STEP(moves, Mod, (b, c), a) STEP(moves, And, (b, c), a)     \
  STEP(moves, Xor, (b, c), a) STEP(moves, Shr, (b, c), a)                          \
  STEP(moves, Inc, (a), a) STEP(moves, Neg, (b), a)                                \
  STEP(jumps, Goto, (a), none)                                              \
  STEP(jumps, Jeq, (c, d), none) STEP(jumps, Jne, (c, d), none)                    \
  STEP(jumps, Jlt, (c, d), none) STEP(jumps, Jge, (c, d), none)                    \
  STEP(jumps, Jle, (c, d), none) STEP(jumps, Jgt, (c, d), none)                    \
  STEP(jumps, Loop, (P(0, c), d), c)                                            \
  STEP(moves, ArrSet, (a, b, c), none) STEP(moves, ArrGet, (a, b), c)             \
  STEP(calls, Ff16Sqrt, (b), a) STEP(calls, Ff16Sin, (b), a) STEP(calls, Ff16Cos, (b), a)  \
  STEP(calls, Mul64Shr, (b, c, d), a) STEP(calls, Rgb8, (b, c, d), a)              \
  STEP(calls, WinCol16, (b), a) STEP(calls, GetEch, (b, c, d), a)                  \
  STEP(calls, SetPix, (b, c, d), none) STEP(calls, Args, (a), none)
// clang-format on

/* Runs: one to six instructions in a row that the executor runs as one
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
 * FUSE(kind, name, op0, inputs0, op1, inputs1, ...): whether the last step
 * may jump, and the steps of the run with their inputs: the step's own
 * operands as in its STEP row, Rk, the value that step k of the run wrote,
 * or P(k, x), operand x, carried from step k (below). A run with Rk is
 * chosen only where that operand names the slot step k wrote and no step
 * between wrote it again, so the value is the one the slot holds; the step
 * then takes it without a load that waits on the store before it.
 *
 * A handler whose last step may jump has a twin for the instructions whose
 * jump goes back to where the handler starts (a loop whose body is that one
 * handler). The twin passes through the steps again and again while the
 * jump is taken, with no dispatch in between unless an interrupt rewrote
 * the handler, and keeps the values that one pass hands to the next in
 * registers: P(k, x) is operand x on the first pass and, on the next, the
 * value step k wrote on the pass before. A run with P(k, x) is chosen for a
 * loop only where that holds: operand x names the slot step k writes, k is
 * the last step to write it and no step before this one does. So the value
 * a counter or a sum carries round the loop does not wait on its store and
 * load each pass; the slot is still written each time. K(c), a divisor,
 * is operand c, which no step of the run writes: the twin reads it once
 * and divides by multiplying with its reciprocal.
 */
// clang-format off
#define VESK_FUSED(FUSE)                                        \
  /* x = a OP b; as an expression: the value into a temporary, then x */      \
  FUSE(moves, AddCpy, Add, (b, c), Cpy, (R0))                                        \
  FUSE(moves, SubCpy, Sub, (b, c), Cpy, (R0))                                        \
  FUSE(moves, MulCpy, Mul, (b, c), Cpy, (R0))                                        \
  FUSE(moves, DivCpy, Div, (b, c), Cpy, (R0))                                        \
  FUSE(moves, ModCpy, Mod, (b, c), Cpy, (R0))                                        \
  FUSE(moves, AndCpy, And, (b, c), Cpy, (R0))                                        \
  FUSE(moves, XorCpy, Xor, (b, c), Cpy, (R0))                                        \
  FUSE(moves, ShrCpy, Shr, (b, c), Cpy, (R0))                                        \
  FUSE(moves, NegCpy, Neg, (b), Cpy, (R0))                                           \
  FUSE(moves, ArrGetCpy, ArrGet, (a, b), Cpy, (R0))                                  \
  /* x = call(...); with a call that runs as a step */                        \
  FUSE(moves, Ff16SqrtCpy, Ff16Sqrt, (b), Cpy, (R0))                                 \
  FUSE(moves, Ff16SinCpy, Ff16Sin, (b), Cpy, (R0))                                   \
  FUSE(moves, Ff16CosCpy, Ff16Cos, (b), Cpy, (R0))                                   \
  FUSE(moves, Mul64ShrCpy, Mul64Shr, (b, c, d), Cpy, (R0))                           \
  FUSE(moves, Rgb8Cpy, Rgb8, (b, c, d), Cpy, (R0))                                   \
  FUSE(moves, WinCol16Cpy, WinCol16, (b), Cpy, (R0))                                 \
  FUSE(moves, GetEchCpy, GetEch, (b, c, d), Cpy, (R0))                               \
  /* a counting loop whose body ends in a pixel drawn */                      \
  FUSE(jumps, SetPixLoop, SetPix, (b, c, d), Args, (a), Loop, (P(2, c), d))          \
  /* y = x++; and x++; as a statement: the old value, then the increment */   \
  FUSE(moves, CpyInc, Cpy, (b), Inc, (a))                                            \
  /* a comparison's value tested: if (a < b && ...), if (!(a < b)) */         \
  FUSE(jumps, CeqJeq, Ceq, (b, c), Jeq, (R0, d)) FUSE(jumps, CeqJne, Ceq, (b, c), Jne, (R0, d)) \
  FUSE(jumps, CneJeq, Cne, (b, c), Jeq, (R0, d)) FUSE(jumps, CneJne, Cne, (b, c), Jne, (R0, d)) \
  FUSE(jumps, CltJeq, Clt, (b, c), Jeq, (R0, d)) FUSE(jumps, CltJne, Clt, (b, c), Jne, (R0, d)) \
  FUSE(jumps, CgeJeq, Cge, (b, c), Jeq, (R0, d)) FUSE(jumps, CgeJne, Cge, (b, c), Jne, (R0, d)) \
  FUSE(jumps, CleJeq, Cle, (b, c), Jeq, (R0, d)) FUSE(jumps, CleJne, Cle, (b, c), Jne, (R0, d)) \
  FUSE(jumps, CgtJeq, Cgt, (b, c), Jeq, (R0, d)) FUSE(jumps, CgtJne, Cgt, (b, c), Jne, (R0, d)) \
  /* && and ||: the result set to 0 or 1 around the tests, then tested */    \
  FUSE(jumps, CpyJeq, Cpy, (b), Jeq, (c, d)) FUSE(jumps, CpyJne, Cpy, (b), Jne, (c, d))   \
  FUSE(jumps, BoolJeq, Cpy, (b), Jeq, (R0, d)) FUSE(jumps, BoolJne, Cpy, (b), Jne, (R0, d)) \
  FUSE(jumps, CeqCpyJeq, Ceq, (b, c), Cpy, (b), Jeq, (R0, d))                        \
  FUSE(jumps, CneCpyJeq, Cne, (b, c), Cpy, (b), Jeq, (R0, d))                        \
  FUSE(jumps, CltCpyJeq, Clt, (b, c), Cpy, (b), Jeq, (R0, d))                        \
  FUSE(jumps, CgeCpyJeq, Cge, (b, c), Cpy, (b), Jeq, (R0, d))                        \
  FUSE(jumps, CleCpyJeq, Cle, (b, c), Cpy, (b), Jeq, (R0, d))                        \
  FUSE(jumps, CgtCpyJeq, Cgt, (b, c), Cpy, (b), Jeq, (R0, d))                        \
  FUSE(jumps, CeqCpyJne, Ceq, (b, c), Cpy, (b), Jne, (R0, d))                        \
  FUSE(jumps, CneCpyJne, Cne, (b, c), Cpy, (b), Jne, (R0, d))                        \
  FUSE(jumps, CltCpyJne, Clt, (b, c), Cpy, (b), Jne, (R0, d))                        \
  FUSE(jumps, CgeCpyJne, Cge, (b, c), Cpy, (b), Jne, (R0, d))                        \
  FUSE(jumps, CleCpyJne, Cle, (b, c), Cpy, (b), Jne, (R0, d))                        \
  FUSE(jumps, CgtCpyJne, Cgt, (b, c), Cpy, (b), Jne, (R0, d))                        \
  FUSE(jumps, AddCltCpyJeq, Add, (b, c), Clt, (R0, c), Cpy, (b), Jeq, (R1, d))       \
  /* a computed value compared and tested: if (a + b > c), if (a[i] == 0) */  \
  FUSE(jumps, AddCgtJne, Add, (b, c), Cgt, (R0, c), Jne, (R1, d))                    \
  FUSE(jumps, AddCltJeq, Add, (b, c), Clt, (R0, c), Jeq, (R1, d))                    \
  FUSE(jumps, ModCeqJeq, Mod, (b, c), Ceq, (R0, c), Jeq, (R1, d))                    \
  FUSE(jumps, ModCeqJne, Mod, (b, c), Ceq, (R0, c), Jne, (R1, d))                    \
  FUSE(jumps, DivCleJeq, Div, (b, c), Cle, (b, R0), Jeq, (R1, d))                    \
  FUSE(jumps, ArrGetCeqJeq, ArrGet, (a, b), Ceq, (R0, c), Jeq, (R1, d))              \
  FUSE(jumps, ArrGetCeqJne, ArrGet, (a, b), Ceq, (R0, c), Jne, (R1, d))              \
  FUSE(jumps, ArrGet2CgeJne, ArrGet, (a, b), ArrGet, (a, b), Cge, (R0, R1), Jne, (R2, d)) \
  FUSE(jumps, ArrGet2CltJeq, ArrGet, (a, b), ArrGet, (a, b), Clt, (R0, R1), Jeq, (R2, d)) \
  /* for (...; i < n; i = i + k): the step, its copy and the test */          \
  FUSE(jumps, AddCpyJlt, Add, (P(1, b), c), Cpy, (R0), Jlt, (R1, d))                       \
  FUSE(jumps, AddCpyJle, Add, (P(1, b), c), Cpy, (R0), Jle, (R1, d))                       \
  FUSE(jumps, SubCpyJgt, Sub, (P(1, b), c), Cpy, (R0), Jgt, (R1, d))                       \
  FUSE(jumps, SubCpyJge, Sub, (P(1, b), c), Cpy, (R0), Jge, (R1, d))                       \
  FUSE(jumps, ArrGetJne, ArrGet, (a, b), Jne, (R0, d))                          \
  FUSE(jumps, AddJlt, Add, (P(0, b), c), Jlt, (R0, d))                               \
  FUSE(jumps, AddJle, Add, (P(0, b), c), Jle, (R0, d))                               \
  FUSE(jumps, SubJgt, Sub, (P(0, b), c), Jgt, (R0, d))                               \
  FUSE(jumps, SubJge, Sub, (P(0, b), c), Jge, (R0, d))                               \
  FUSE(jumps, ArrSetAddJlt, ArrSet, (a, b, c), Add, (P(1, b), c), Jlt, (R1, d))      \
  FUSE(jumps, ArrSetAddCpyJlt, ArrSet, (a, b, c), Add, (P(2, b), c), Cpy, (R1), Jlt, (R2, d)) \
  /* for (; a[i] < x; i++) {} and for (; a[j] > x; j = j - 1) {}: a scan */  \
  VESK_SCANS(FUSE, Ceq) VESK_SCANS(FUSE, Cne) VESK_SCANS(FUSE, Clt)                   \
  VESK_SCANS(FUSE, Cge) VESK_SCANS(FUSE, Cle) VESK_SCANS(FUSE, Cgt)                   \
  /* the last statement of a counting loop's body, then the loop */           \
  FUSE(jumps, AddCpyLoop, Add, (b, c), Cpy, (R0), Loop, (P(2, c), d))                      \
  FUSE(jumps, CpyLoop, Cpy, (b), Loop, (P(1, c), d))                                       \
  FUSE(jumps, AddLoop, Add, (b, c), Loop, (P(1, c), d))                                    \
  FUSE(jumps, IncLoop, Inc, (P(0, a)), Loop, (P(1, c), d))                                       \
  FUSE(jumps, SumLoop, Add, (P(0, b), c), Loop, (P(1, c), d))                       \
  FUSE(jumps, SumCpyLoop, Add, (P(1, b), c), Cpy, (R0), Loop, (P(2, c), d))          \
  FUSE(jumps, ArrSetLoop, ArrSet, (a, b, c), Loop, (P(1, c), d))                           \
  /* a loop that sums products: s = s + a[i] * b[i] */                        \
  FUSE(jumps, MulSumCpyLoop, Mul, (b, c), Add, (P(2, b), R0), Cpy, (R1), Loop, (P(3, c), d)) \
  /* a loop that sums an expression: s = s + (i * j) % 7, or in steps */      \
  FUSE(jumps, MulModAddLoop, Mul, (b, c), Mod, (R0, K(c)), Add, (P(2, b), R1), Loop, (P(3, c), d)) \
  FUSE(jumps, MulModAddCpyLoop, Mul, (b, c), Mod, (R0, K(c)), Add, (P(3, b), R1), Cpy, (R2), Loop, (P(4, c), d)) \
  /* t = a + b; t = t % m; a = b; b = t; then the loop */                     \
  FUSE(jumps, AddModCpyCpyLoop, Add, (P(2, b), P(3, c)), Mod, (R0, K(c)), Cpy, (P(3, b)), Cpy, (R1), Loop, (P(4, c), d)) \
  /* t = (a + b) % m; a = b; b = t; then the loop */                           \
  FUSE(jumps, AddModCpyCpyCpyLoop, Add, (P(3, b), P(4, c)), Mod, (R0, K(c)), Cpy, (R1), Cpy, (P(4, b)), \
       Cpy, (R2), Loop, (P(5, c), d))                                                \
  /* longer expressions: s = s + (i * j) % 7; t = (a + b) % m; */             \
  FUSE(moves, MulModAddCpy, Mul, (b, c), Mod, (R0, c), Add, (b, R1), Cpy, (R2))      \
  FUSE(moves, AddModCpy, Add, (b, c), Mod, (R0, c), Cpy, (R1))                       \
  FUSE(moves, MulAddCpy, Mul, (b, c), Add, (R0, c), Cpy, (R1))                       \
  FUSE(moves, MulSubCpy, Mul, (b, c), Sub, (R0, c), Cpy, (R1))                       \
  FUSE(moves, SubAddCpy, Sub, (b, c), Add, (R0, c), Cpy, (R1))                       \
  FUSE(moves, MulMulAddCpy, Mul, (b, c), Mul, (R0, c), Add, (R1, c), Cpy, (R2))      \
  FUSE(moves, MulDivSubCpy, Mul, (b, c), Div, (R0, c), Sub, (R1, c), Cpy, (R2))      \
  FUSE(jumps, MulAddCpyJge, Mul, (b, c), Add, (R0, c), Cpy, (R1), Jge, (R2, d))      \
  FUSE(moves, MulMod, Mul, (b, c), Mod, (R0, c))                                     \
  FUSE(moves, MulAdd, Mul, (b, c), Add, (R0, c))                                     \
  FUSE(moves, AddMod, Add, (b, c), Mod, (R0, c))                                     \
  FUSE(moves, ModMul, Mod, (b, c), Mul, (R0, c))                                     \
  FUSE(moves, DivMul, Div, (b, c), Mul, (R0, c))                                     \
  FUSE(moves, ShrShr, Shr, (b, c), Shr, (b, c))                                      \
  FUSE(moves, MulMul, Mul, (b, c), Mul, (b, c))                                      \
  /* elements in sums, bytes and masks: a[i + 1] + a[i + 2], s + a[i], */   \
  /* x * a[i], x ^ a[i], (x >> 8) & 255, */                                     \
  /* a[x & m], (x ^ y) & m, and index arithmetic: i + j + 1 */                \
  FUSE(moves, AddArrGetAdd, Add, (b, c), ArrGet, (a, R0), Add, (b, R1))              \
  FUSE(moves, ArrGetAdd, ArrGet, (a, b), Add, (b, R0))                               \
  FUSE(moves, ArrGetMul, ArrGet, (a, b), Mul, (b, R0))                               \
  FUSE(moves, ArrGetXor, ArrGet, (a, b), Xor, (b, R0))                               \
  FUSE(moves, ShrAnd, Shr, (b, c), And, (R0, c))                                     \
  FUSE(moves, XorAnd, Xor, (b, c), And, (R0, c))                                     \
  FUSE(moves, AndArrGet, And, (b, c), ArrGet, (a, R0))                               \
  FUSE(moves, AddAdd, Add, (b, c), Add, (R0, c))                                     \
  /* an element of a flat two-dimensional array: a[i * n + j] */              \
  FUSE(moves, MulAddArrGet, Mul, (b, c), Add, (R0, c), ArrGet, (a, R1))              \
  FUSE(moves, MulAddArrSet, Mul, (b, c), Add, (R0, c), ArrSet, (a, R1, c))           \
  /* the last statement of an if's block, then the jump over the else */      \
  FUSE(jumps, AddGoto, Add, (b, c), Goto, (a)) FUSE(jumps, SubGoto, Sub, (b, c), Goto, (a)) \
  FUSE(jumps, MulGoto, Mul, (b, c), Goto, (a)) FUSE(jumps, DivGoto, Div, (b, c), Goto, (a)) \
  /* if (a < b) break; as the last statement of for (;;) */                   \
  FUSE(jumps, JeqGoto, Jeq, (c, d), Goto, (a)) FUSE(jumps, JneGoto, Jne, (c, d), Goto, (a)) \
  FUSE(jumps, JltGoto, Jlt, (c, d), Goto, (a)) FUSE(jumps, JgeGoto, Jge, (c, d), Goto, (a)) \
  FUSE(jumps, JleGoto, Jle, (c, d), Goto, (a)) FUSE(jumps, JgtGoto, Jgt, (c, d), Goto, (a)) \
  /* element moves: t = a[i]; a[i] = a[j]; a[j] = t; a[i + 1] = ... */        \
  FUSE(moves, ArrGetArrSet, ArrGet, (a, b), ArrSet, (a, b, R0))                      \
  FUSE(moves, ArrSetArrSet, ArrSet, (a, b, c), ArrSet, (a, b, c))                    \
  FUSE(moves, AddArrGet, Add, (b, c), ArrGet, (a, R0))                               \
  FUSE(moves, SubArrGet, Sub, (b, c), ArrGet, (a, R0))                               \
  FUSE(moves, AddArrSet, Add, (b, c), ArrSet, (a, b, R0))                            \
  FUSE(moves, ArrGetAddArrGet, ArrGet, (a, b), Add, (b, c), ArrGet, (a, R1))         \
  FUSE(moves, SwapStart, ArrGet, (a, b), Cpy, (R0), ArrGet, (a, b), ArrSet, (a, b, R2)) \
  FUSE(jumps, ArrSetCpyGoto, ArrSet, (a, b, c), Cpy, (b), Goto, (a))                 \
  /* copies in a row: a = b; b = t; and a loop's last assignment */           \
  FUSE(moves, CpyCpy, Cpy, (b), Cpy, (b))                                            \
  FUSE(jumps, CpyCpyLoop, Cpy, (b), Cpy, (b), Loop, (P(2, c), d))                          \
  FUSE(jumps, CpyGoto, Cpy, (b), Goto, (a))
// clang-format on

/* The scans, one pair for each comparison C: the step i++ (a copy of the
 * old value, then the increment) or j = j - 1, the element at the new
 * index compared, and the jump back while it holds. */
#define VESK_SCANS(FUSE, C)                                                                   \
  FUSE(jumps, IncScan##C, Cpy, (P(1, b)), Inc, (P(1, a)), ArrGet, (a, R1), C, (R2, c),        \
       Jne, (R3, d))                                                                           \
  FUSE(jumps, StepScan##C, Sub, (P(1, b), c), Cpy, (R0), ArrGet, (a, R1), C, (R2, c), Jne, \
       (R3, d))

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

/* The steps of a FUSE row (op0, inputs0, op1, inputs1, ...): VESK_RUN_LEN
 * is their number, and VESK_EACH_STEP(f, x, ...) is f(x, 0, op0, inputs0,
 * more) f(x, 1, op1, inputs1, more) ..., with more 0 at the last step and
 * 1 before it. */
#define VESK_RUN_LEN(...) VESK_RUN_PICK(__VA_ARGS__, 6, _, 5, _, 4, _, 3, _, 2, _, 1, _)
#define VESK_EACH_STEP(f, x, ...)                                                            \
  VESK_RUN_PICK(__VA_ARGS__, VESK_STEPS6, _, VESK_STEPS5, _, VESK_STEPS4, _, VESK_STEPS3, _, \
                VESK_STEPS2, _, VESK_STEPS1, _)                                              \
  (f, x, __VA_ARGS__)
#define VESK_RUN_PICK(x1, x2, x3, x4, x5, x6, x7, x8, x9, x10, x11, x12, name, ...) name
#define VESK_STEPS1(f, x, o0, i0) f(x, 0, o0, i0, 0)
#define VESK_STEPS2(f, x, o0, i0, o1, i1) f(x, 0, o0, i0, 1) f(x, 1, o1, i1, 0)
#define VESK_STEPS3(f, x, o0, i0, o1, i1, o2, i2) \
  f(x, 0, o0, i0, 1) f(x, 1, o1, i1, 1) f(x, 2, o2, i2, 0)
#define VESK_STEPS4(f, x, o0, i0, o1, i1, o2, i2, o3, i3) \
  f(x, 0, o0, i0, 1) f(x, 1, o1, i1, 1) f(x, 2, o2, i2, 1) f(x, 3, o3, i3, 0)
#define VESK_STEPS5(f, x, o0, i0, o1, i1, o2, i2, o3, i3, o4, i4) \
  f(x, 0, o0, i0, 1) f(x, 1, o1, i1, 1) f(x, 2, o2, i2, 1) f(x, 3, o3, i3, 1) f(x, 4, o4, i4, 0)
#define VESK_STEPS6(f, x, o0, i0, o1, i1, o2, i2, o3, i3, o4, i4, o5, i5)                        \
  f(x, 0, o0, i0, 1) f(x, 1, o1, i1, 1) f(x, 2, o2, i2, 1) f(x, 3, o3, i3, 1) f(x, 4, o4, i4, 1) \
      f(x, 5, o5, i5, 0)
