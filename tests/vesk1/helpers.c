/* The vector, matrix and string helpers and a headless window, as a program
 * on the library: built once on the separate sources and once on the single
 * file vesk1.c. Standard input must hold the words that vReadWord expects
 * (see helpers_test.cpp). Prints each failed check and a closing count. */
#ifdef VESK_SINGLE_FILE
#include <vesk1.c>
#else
#include "runtime/vesk.h"
#endif

#include <math.h>
#include <stdlib.h>
#include <string.h>

static int failures;

#define CHECK(cond)                                  \
  do {                                               \
    if (!(cond)) {                                   \
      printf("FAIL line %d: %s\n", __LINE__, #cond); \
      failures++;                                    \
    }                                                \
  } while (0)

static int near(double a, double b) {
  return fabs(a - b) < 1e-12;
}

static int vecNear(VVec3 v, double x, double y, double z) {
  return near(v.x, x) && near(v.y, y) && near(v.z, z);
}

static int vecSame(VVec3 a, VVec3 b) {
  return memcmp(&a, &b, sizeof a) == 0;
}

static void vectorsAndMatrices(void) {
  const double pi = acos(-1.0);
  VVec3 v = vVec3(3, 0, 4);
  CHECK(VVec3_len(v) == 5);
  CHECK(vecNear(VVec3_normalize(v), 0.6, 0, 0.8));
  CHECK(vecNear(VVec3_add(vVec3(1, 2, 3), vVec3(10, 20, 30)), 11, 22, 33));
  CHECK(vecNear(VVec3_sub(vVec3(1, 2, 3), vVec3(10, 20, 30)), -9, -18, -27));
  CHECK(vecNear(VVec3_scale(2, vVec3(1, -2, 3)), 2, -4, 6));
  CHECK(VVec3_dot(vVec3(1, 2, 3), vVec3(4, -5, 6)) == 12);

  /* Too short or not a number: unchanged, bit for bit. */
  VVec3 zero = vVec3(0, 0, 0), tiny = vVec3(1e-50, 0, 0), nan3 = vVec3(NAN, 1, 1);
  VVec3 justOver = vVec3(2e-50, 0, 0);
  CHECK(vecSame(VVec3_normalize(zero), zero));
  CHECK(vecSame(VVec3_normalize(tiny), tiny));
  CHECK(isnan(VVec3_normalize(nan3).x) && VVec3_normalize(nan3).y == 1);
  CHECK(vecNear(VVec3_normalize(justOver), 1, 0, 0));

  VMat3 id = VMat3_rotXyz(0, 0, 0);
  for (int i = 0; i < 9; i++) CHECK(id.m[i] == (i % 4 == 0 ? 1.0 : 0.0));
  CHECK(vecNear(VMat3_mulVec3(VMat3_rotZ(pi / 2), vVec3(1, 0, 0)), 0, 1, 0));
  CHECK(vecNear(VMat3_mulVec3(VMat3_rotX(pi / 2), vVec3(0, 1, 0)), 0, 0, 1));
  CHECK(vecNear(VMat3_mulVec3(VMat3_rotY(pi / 2), vVec3(0, 0, 1)), 1, 0, 0));
  /* The x turn comes before the y turn. */
  CHECK(vecNear(VMat3_mulVec3(VMat3_rotXyz(pi / 2, pi / 2, 0), vVec3(0, 1, 0)), 1, 0, 0));
  CHECK(vecNear(VMat3_mulVec3(VMat3_rotXyz(0, 0, pi / 2), vVec3(1, 0, 0)), 0, 1, 0));

  /* Row-major: element 3r + c; a product that is not commutative. */
  VMat3 a = {{1, 2, 3, 4, 5, 6, 7, 8, 9}}, b = {{0, 1, 0, 0, 0, 1, 1, 0, 0}};
  VMat3 ab = VMat3_mul(a, b);
  const double abWant[9] = {3, 1, 2, 6, 4, 5, 9, 7, 8};
  for (int i = 0; i < 9; i++) CHECK(ab.m[i] == abWant[i]);
  CHECK(vecNear(VMat3_mulVec3(a, vVec3(1, 0, -1)), -2, -2, -2));

  CHECK(vClampDbl(5, 0, 3) == 3);
  CHECK(vClampDbl(-1, 0, 3) == 0);
  CHECK(vClampDbl(1, 5, 3) == 3);
  CHECK(vClampDbl(2, 0, 3) == 2);
  CHECK(isnan(vClampDbl(NAN, 0, 3)));
  CHECK(vClampDbl(7, NAN, 3) == 3);
  CHECK(vClampDbl(-7, 0, NAN) == 0);
}

static void strings(VComArg *vCA) {
  char *s = vStrCat(vCA, "ab", "cd");
  CHECK(strcmp(s, "abcd") == 0);
  free(s);
  s = vStrCat(vCA, "", "");
  CHECK(strcmp(s, "") == 0);
  free(s);

  s = vStrFmt(vCA, "%d-%s", 7, "x");
  CHECK(strcmp(s, "7-x") == 0);
  free(s);
  /* Longer than the first buffer of 262,144 bytes. */
  enum { Long = 300000 };
  char *big = malloc(Long + 1);
  memset(big, 'q', Long);
  big[Long] = '\0';
  s = vStrFmt(vCA, "<%s>", big);
  CHECK(strlen(s) == Long + 2 && s[0] == '<' && s[Long] == 'q' && s[Long + 1] == '>');
  free(s);
  free(big);
  /* Widths and precisions up to 4,096, written or given as '*', and no more;
   * the '*' values are found behind the values of other types. */
  s = vStrFmt(vCA, "%lld %f %s %*d|%.*f", 1LL, 0.5, "x", -4096, 7, -1, 0.25);
  CHECK(s && strlen(s) == strlen("1 0.500000 x ") + 4096 + strlen("|0.250000"));
  free(s);
  CHECK(vStrFmt(vCA, "%.999999999f", 1.0) == NULL);
  CHECK(vStrFmt(vCA, "%4097d", 1) == NULL);
  CHECK(vStrFmt(vCA, "%Lf %p %*d", (long double)1, (void *)0, 4097, 1) == NULL);
  CHECK(vStrFmt(vCA, "%d %.*s", 1, 5000, "x") == NULL);
  CHECK(vStrFmt(vCA, "%*d", INT32_MIN, 1) == NULL);

  fflush(stdout);
  CHECK(vPrintInt(vCA, -12) == 4);

  /* Input: "  alpha\tbeta\n", a word of 70,000 w, " gamma\n". */
  s = vReadWord(vCA);
  CHECK(s && strcmp(s, "alpha") == 0);
  free(s);
  s = vReadWord(vCA);
  CHECK(s && strcmp(s, "beta") == 0);
  free(s);
  s = vReadWord(vCA);
  CHECK(s && strlen(s) == 65535 && strspn(s, "w") == 65535);
  free(s);
  s = vReadWord(vCA);
  CHECK(s && strcmp(s, "gamma") == 0);
  free(s);
  CHECK(vReadWord(vCA) == NULL);
}

static void headlessWindow(void) {
  VWin *w = vOpenWin(64, 48, "helpers");
  CHECK(w != NULL);
  if (!w) return;
  vFillRect(w, 10, 5, 2, 3, 0x123456);
  CHECK(w->pixels[3 * 64 + 2] == 0x123456);
  CHECK(w->pixels[7 * 64 + 11] == 0x123456);
  CHECK(w->pixels[8 * 64 + 11] == 0 && w->pixels[7 * 64 + 12] == 0);
  winFlush(w);
  CHECK(w->flushes == 1);
  winClose(w);
  CHECK(VWin_isClose(w));
}

void vMain(VComArg *vCA) {
  vectorsAndMatrices();
  strings(vCA);
  headlessWindow();
  printf("helpers: %d failed\n", failures);
}
