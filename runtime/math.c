/* Integer math and utilities: 16.16 fixed point, random numbers, arg-max. */
#include "vesk.h"

#include <math.h>

VDataDef uint32_t vRndState = 0x92D68CA2u;

/* A double truncated toward zero; NaN and values outside int32 give
 * INT32_MIN, as the x86 conversion does. */
VLocal int32_t vesk__truncInt(double v) {
  if (!(v > -2147483649.0 && v < 2147483648.0)) return INT32_MIN;
  return (int32_t)v;
}

VApi int32_t vFf16Sqrt(int32_t x) {
  return vesk__truncInt(sqrt(x * (1.0 / 65536)) * 65536.0);
}

/* 2 pi / 65536: one angle unit in radians. */
static const double vesk__angleUnit = 9.587379924285257e-05;

VApi int32_t vFf16Sin(int32_t a) {
  return vesk__truncInt(sin(a * vesk__angleUnit) * 65536.0);
}

VApi int32_t vFf16Cos(int32_t a) {
  return vesk__truncInt(cos(a * vesk__angleUnit) * 65536.0);
}

VApi int32_t vMul64Shr(int32_t a, int32_t b, int32_t s) {
  int64_t p = (int64_t)a * b;
  return (int32_t)(uint32_t)(uint64_t)(p >> (s & 63));
}

/* One xorshift step of the process-wide state. */
VLocal uint32_t vesk__rndStep(void) {
  uint32_t x = vRndState;
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  vRndState = x;
  return x;
}

VApi int32_t vRnd(int32_t n) {
  uint32_t x = vesk__rndStep();
  return n ? (int32_t)(x % (uint32_t)n) : 0;
}

VApi int32_t vArgMaxLstInt(const int32_t *arr, int32_t i0, int32_t i1) {
  if (i0 >= i1) return i0;
  int32_t best = arr[i0], result = i0;
  for (int32_t j = i0; j < i1; j++) {
    if (arr[j] >= best) {
      best = arr[j];
      result = j;
    }
  }
  return result;
}

VApi int32_t vArgMaxRndInt(const int32_t *arr, int32_t i0, int32_t i1) {
  if (i0 >= i1) return i0;
  int32_t m = i0;
  for (int32_t j = i0 + 1; j < i1; j++)
    if (arr[j] > arr[m]) m = j;
  int32_t best = arr[m];
  /* Marks of the maximal elements; without memory the comparison is
   * simply made again. */
  size_t n = (size_t)((int64_t)i1 - i0);
  VAlloc *mem = vMainArg ? vMainArg->mem : NULL;
  unsigned char *marks = mem ? memAlloc(mem, n) : NULL;
  int32_t k = 0;
  for (int32_t j = m; j < i1; j++) {
    unsigned char is = arr[j] == best;
    if (marks) marks[j - i0] = is;
    k += is;
  }
  int32_t r = vRnd(k);
  int32_t result = m;
  for (int32_t j = m; j < i1; j++) {
    if (marks ? marks[j - i0] : arr[j] == best) {
      if (r-- == 0) {
        result = j;
        break;
      }
    }
  }
  if (marks) memFree(mem, n, marks);
  return result;
}

VApi void VUpdateMinMax(int32_t *mn, int32_t *mx, int32_t v) {
  if (*mn > v) *mn = v;
  if (*mx < v) *mx = v;
}

VApi void VSwapTmp(int32_t *a, int32_t *b, int32_t *t) {
  *t = *a;
  *a = *b;
  *b = *t;
}
