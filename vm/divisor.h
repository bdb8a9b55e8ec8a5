// Division toward zero by a divisor that stays the same from one division
// to the next (a loop's, in the executor's twins): its reciprocal, worked
// out once, gives the quotient and the remainder of every 32-bit dividend
// with multiplications instead of a divide instruction each.
#pragma once

#include <cstdint>

struct Divisor {
  int32_t d;
  uint32_t size;  // |d|
  uint64_t m;     // 2^64 / |d| rounded up, or 0 where |d| < 2
  explicit Divisor(int32_t v = 0)
      : d(v),
        size(v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v)),
        m(size >= 2 ? UINT64_MAX / size + 1 : 0) {}
};

namespace divisor_detail {
inline uint32_t magnitude(int32_t n) {
  return n < 0 ? 0u - static_cast<uint32_t>(n) : static_cast<uint32_t>(n);
}
inline int32_t withSign(uint32_t x, bool negative) {
  return static_cast<int32_t>(negative ? 0u - x : x);
}
using U128 = unsigned __int128;
}  // namespace divisor_detail

// For a divisor given as a value or as a Divisor; neither 0 nor -1 (the
// executor reports the one and wraps the other before it divides).
inline int32_t divisorValue(int32_t d) {
  return d;
}
inline int32_t divisorValue(const Divisor& d) {
  return d.d;
}
inline int32_t quotientOf(int32_t n, int32_t d) {
  return n / d;
}
inline int32_t remainderOf(int32_t n, int32_t d) {
  return n % d;
}
inline int32_t quotientOf(int32_t n, const Divisor& d) {
  using namespace divisor_detail;
  if (!d.m) return n / d.d;
  uint32_t q = static_cast<uint32_t>(static_cast<U128>(d.m) * magnitude(n) >> 64);
  return withSign(q, (n < 0) != (d.d < 0));
}
inline int32_t remainderOf(int32_t n, const Divisor& d) {
  using namespace divisor_detail;
  if (!d.m) return n % d.d;
  uint64_t fraction = d.m * magnitude(n);
  uint32_t r = static_cast<uint32_t>(static_cast<U128>(fraction) * d.size >> 64);
  return withSign(r, n < 0);
}
