/* Double-precision 3-D vectors, 3x3 row-major matrices and a clamp. Every
 * sum of products is formed left to right as written. */
#include <math.h>

#include "vesk.h"

VApi VVec3 vVec3(double x, double y, double z) {
  VVec3 v = {x, y, z};
  return v;
}

VApi VVec3 VVec3_add(VVec3 a, VVec3 b) {
  return vVec3(a.x + b.x, a.y + b.y, a.z + b.z);
}

VApi VVec3 VVec3_sub(VVec3 a, VVec3 b) {
  return vVec3(a.x - b.x, a.y - b.y, a.z - b.z);
}

VApi VVec3 VVec3_scale(double s, VVec3 v) {
  return vVec3(s * v.x, s * v.y, s * v.z);
}

VApi double VVec3_dot(VVec3 a, VVec3 b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}

VApi double VVec3_len(VVec3 v) {
  return sqrt(VVec3_dot(v, v));
}

/* Zero, tiny and not-a-number lengths fail the strict test and leave v as
 * it is. */
VApi VVec3 VVec3_normalize(VVec3 v) {
  double len = VVec3_len(v);
  if (len > 1e-50) return VVec3_scale(1.0 / len, v);
  return v;
}

VApi VVec3 VMat3_mulVec3(VMat3 m, VVec3 v) {
  const double *e = m.m;
  return vVec3(e[0] * v.x + e[1] * v.y + e[2] * v.z, e[3] * v.x + e[4] * v.y + e[5] * v.z,
               e[6] * v.x + e[7] * v.y + e[8] * v.z);
}

VApi VMat3 VMat3_mul(VMat3 a, VMat3 b) {
  VMat3 p;
  for (int r = 0; r < 3; r++)
    for (int c = 0; c < 3; c++)
      p.m[3 * r + c] =
          a.m[3 * r] * b.m[c] + a.m[3 * r + 1] * b.m[3 + c] + a.m[3 * r + 2] * b.m[6 + c];
  return p;
}

VApi VMat3 VMat3_rotX(double t) {
  double c = cos(t), s = sin(t);
  VMat3 m = {{1, 0, 0, 0, c, -s, 0, s, c}};
  return m;
}

VApi VMat3 VMat3_rotY(double t) {
  double c = cos(t), s = sin(t);
  VMat3 m = {{c, 0, s, 0, 1, 0, -s, 0, c}};
  return m;
}

VApi VMat3 VMat3_rotZ(double t) {
  double c = cos(t), s = sin(t);
  VMat3 m = {{c, -s, 0, s, c, 0, 0, 0, 1}};
  return m;
}

/* About x by a first, then y by b, then z by c. */
VApi VMat3 VMat3_rotXyz(double a, double b, double c) {
  return VMat3_mul(VMat3_rotZ(c), VMat3_mul(VMat3_rotY(b), VMat3_rotX(a)));
}

/* The lower bound first: with low > high the result is high. Comparisons
 * with not-a-number are false, so such an x passes and such a bound is
 * ignored. */
VApi double vClampDbl(double x, double low, double high) {
  double r = (low > x) ? low : x;
  return (r > high) ? high : r;
}
