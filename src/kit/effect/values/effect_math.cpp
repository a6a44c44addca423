/*
 * Vector, matrix, angle and curve arithmetic, kept free of state so that calls may come in any
 * order. A matrix is three rows of four acting on column vectors: columns 0 to 2 say where the
 * axes go and column 3 holds the translation. Rotations are built from the series sine and cosine,
 * which first wrap their angle. To blend two matrices, each is decomposed, the rotations pass
 * through quaternions, and the parts are composed again.
 */
#include "kit/effect/values/effect_math.h"

#include <cmath>

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 6.28318530717959f;

// An angle already in range comes back untouched, so both -pi and pi stay as they are. Others
// shift by whole turns: 4 becomes fmod(7.1416, 6.2832) - pi = -2.2832. NaN and infinity give 0.
float WrapAngle(float angle) {
  if (angle >= -kPi && angle <= kPi) return angle;
  if (!std::isfinite(angle)) return 0;
  float wrapped = std::fmod(angle + kPi, kTwoPi);
  // fmod keeps the sign of its first operand, so negative angles need one more turn to land in
  // 0..2pi.
  if (wrapped < 0) wrapped += kTwoPi;
  return wrapped - kPi;
}

struct Quat {
  float x, y, z, w;
};

// Each branch first finds a component that is not near zero and divides by s, four times that
// component. A half turn about X has the diagonal 1, -1, -1 and trace -1, so the second branch
// gives s = 4 and x = 1. Without the choice, w = 0 would be the divisor here.
Quat QuatFromRotation(const EffectMatrix& r) {
  const float trace = r.m[0][0] + r.m[1][1] + r.m[2][2];
  Quat q;
  if (trace > 0) {
    const float s = std::sqrt(trace + 1.0f) * 2;
    q = {(r.m[2][1] - r.m[1][2]) / s, (r.m[0][2] - r.m[2][0]) / s, (r.m[1][0] - r.m[0][1]) / s,
         0.25f * s};
  } else if (r.m[0][0] > r.m[1][1] && r.m[0][0] > r.m[2][2]) {
    const float s = std::sqrt(1.0f + r.m[0][0] - r.m[1][1] - r.m[2][2]) * 2;
    q = {0.25f * s, (r.m[0][1] + r.m[1][0]) / s, (r.m[0][2] + r.m[2][0]) / s,
         (r.m[2][1] - r.m[1][2]) / s};
  } else if (r.m[1][1] > r.m[2][2]) {
    const float s = std::sqrt(1.0f + r.m[1][1] - r.m[0][0] - r.m[2][2]) * 2;
    q = {(r.m[0][1] + r.m[1][0]) / s, 0.25f * s, (r.m[1][2] + r.m[2][1]) / s,
         (r.m[0][2] - r.m[2][0]) / s};
  } else {
    const float s = std::sqrt(1.0f + r.m[2][2] - r.m[0][0] - r.m[1][1]) * 2;
    q = {(r.m[0][2] + r.m[2][0]) / s, (r.m[1][2] + r.m[2][1]) / s, 0.25f * s,
         (r.m[1][0] - r.m[0][1]) / s};
  }
  return q;
}

EffectMatrix RotationFromQuat(Quat q) {
  // Slerp's straight blend comes out slightly shorter than a unit quaternion, and the formulas
  // below need unit length. A zero quaternion skips the division and gives the identity rotation.
  const float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  if (n > 0) q = {q.x / n, q.y / n, q.z / n, q.w / n};
  EffectMatrix r;
  r.m[0][0] = 1 - 2 * (q.y * q.y + q.z * q.z);
  r.m[0][1] = 2 * (q.x * q.y - q.z * q.w);
  r.m[0][2] = 2 * (q.x * q.z + q.y * q.w);
  r.m[1][0] = 2 * (q.x * q.y + q.z * q.w);
  r.m[1][1] = 1 - 2 * (q.x * q.x + q.z * q.z);
  r.m[1][2] = 2 * (q.y * q.z - q.x * q.w);
  r.m[2][0] = 2 * (q.x * q.z - q.y * q.w);
  r.m[2][1] = 2 * (q.y * q.z + q.x * q.w);
  r.m[2][2] = 1 - 2 * (q.x * q.x + q.y * q.y);
  return r;
}

Quat Slerp(Quat a, Quat b, float f) {
  float cosine = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  // q and -q are the same rotation; negating one end picks the shorter arc.
  if (cosine < 0) {
    b = {-b.x, -b.y, -b.z, -b.w};
    cosine = -cosine;
  }
  float ka = 1 - f, kb = f;
  // Past this limit (rotations under about 3.6 degrees apart) the sine nears zero, so the straight
  // weights stay. This also keeps a cosine rounded above 1 away from acos, which would return NaN.
  if (cosine < 0.9995f) {
    const float angle = std::acos(cosine);
    const float sine = std::sin(angle);
    ka = std::sin((1 - f) * angle) / sine;
    kb = std::sin(f * angle) / sine;
  }
  return {a.x * ka + b.x * kb, a.y * ka + b.y * kb, a.z * ka + b.z * kb, a.w * ka + b.w * kb};
}

EffectVec3 Lerp(EffectVec3 a, EffectVec3 b, float f) {
  return a + (b - a) * f;
}

}  // namespace

int32_t EffectTruncate(float v) {
  // Only NaN differs from itself. Casting NaN or an out-of-range float to an integer is undefined,
  // so these tests must precede the cast.
  if (!(v == v)) return 0;
  // 2147483520 is the largest float below 2^31.
  if (v >= 2147483520.0f) return INT32_MAX;
  if (v <= -2147483648.0f) return INT32_MIN;
  return static_cast<int32_t>(v);
}

float EffectLength(EffectVec3 v) {
  return std::sqrt(EffectDot(v, v));
}

EffectVec3 EffectNormalize(EffectVec3 v) {
  const float length = EffectLength(v);
  return length > 0 ? v * (1.0f / length) : EffectVec3{};
}

EffectVec3 EffectNormalizeOr(EffectVec3 v, EffectVec3 fallback) {
  const float length = EffectLength(v);
  // A component of 1e20 squares past the float range and makes the length infinite; the fallback
  // is then returned instead of a vector scaled by zero.
  return length > 0 && std::isfinite(length) ? v * (1.0f / length) : fallback;
}

EffectVec3 EffectClampLength(EffectVec3 v, float limit) {
  const float length = EffectLength(v);
  // Length 10 with limit 4 scales by 0.4. The second test keeps a zero vector from being divided
  // by its length.
  return length > limit && length > 0 ? v * (limit / length) : v;
}

float EffectSeriesSin(float angle) {
  const float x = WrapAngle(angle);
  const float x2 = x * x;
  float term = x, sum = x;
  for (int k = 1; k <= 5; ++k) {
    // Each term comes from the one before: k = 1 divides by 2 * 3 for -x^3/3!, and k = 5 divides
    // by 10 * 11 to end at x^11/11!.
    term = -term * x2 / static_cast<float>((2 * k) * (2 * k + 1));
    sum += term;
  }
  return sum;
}

float EffectSeriesCos(float angle) {
  const float x = WrapAngle(angle);
  const float x2 = x * x;
  float term = 1, sum = 1;
  for (int k = 1; k <= 5; ++k) {
    // The divisors run 1 * 2, 3 * 4, up to 9 * 10, which ends at x^10/10!.
    term = -term * x2 / static_cast<float>((2 * k - 1) * (2 * k));
    sum += term;
  }
  return sum;
}

// Exact comparison of all twelve values, with no tolerance; a NaN makes a matrix unequal even to
// itself.
bool operator==(const EffectMatrix& a, const EffectMatrix& b) {
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c)
      if (a.m[r][c] != b.m[r][c]) return false;
  return true;
}

EffectMatrix EffectMultiply(const EffectMatrix& a, const EffectMatrix& b) {
  EffectMatrix out;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 4; ++c) {
      float v = a.m[r][0] * b.m[0][c] + a.m[r][1] * b.m[1][c] + a.m[r][2] * b.m[2][c];
      // The unwritten fourth row is 0, 0, 0, 1, so a's translation enters column 3 only.
      if (c == 3) v += a.m[r][3];
      out.m[r][c] = v;
    }
  }
  return out;
}

// The column must be 0 to 3; it is not checked.
void EffectSetColumn(EffectMatrix& m, int column, EffectVec3 v) {
  m.m[0][column] = v.x;
  m.m[1][column] = v.y;
  m.m[2][column] = v.z;
}

void EffectSetTranslation(EffectMatrix& m, EffectVec3 t) {
  EffectSetColumn(m, 3, t);
}

EffectMatrix EffectEulerMatrix(EffectVec3 angles) {
  const float cx = EffectSeriesCos(angles.x), sx = EffectSeriesSin(angles.x);
  const float cy = EffectSeriesCos(angles.y), sy = EffectSeriesSin(angles.y);
  const float cz = EffectSeriesCos(angles.z), sz = EffectSeriesSin(angles.z);
  // Ry * Rx * Rz, written out.
  EffectMatrix m;
  m.m[0][0] = cy * cz + sy * sx * sz;
  m.m[0][1] = -cy * sz + sy * sx * cz;
  m.m[0][2] = sy * cx;
  m.m[1][0] = cx * sz;
  m.m[1][1] = cx * cz;
  m.m[1][2] = -sx;
  m.m[2][0] = -sy * cz + cy * sx * sz;
  m.m[2][1] = sy * sz + cy * sx * cz;
  m.m[2][2] = cy * cx;
  return m;
}

// The axis is used as given: any other length than 1 would skew the result. With axis Z and a
// quarter turn, c is about 0 and s about 1, so m[1][0] is about 1 and X turns to Y.
EffectMatrix EffectAxisMatrix(EffectVec3 axis, float angle) {
  const float c = EffectSeriesCos(angle), s = EffectSeriesSin(angle), t = 1 - c;
  const float x = axis.x, y = axis.y, z = axis.z;
  EffectMatrix m;
  m.m[0][0] = t * x * x + c;
  m.m[0][1] = t * x * y - s * z;
  m.m[0][2] = t * x * z + s * y;
  m.m[1][0] = t * x * y + s * z;
  m.m[1][1] = t * y * y + c;
  m.m[1][2] = t * y * z - s * x;
  m.m[2][0] = t * x * z - s * y;
  m.m[2][1] = t * y * z + s * x;
  m.m[2][2] = t * z * z + c;
  return m;
}

EffectMatrix EffectComposeMatrix(EffectVec3 scale, const EffectMatrix& rotation,
                                 EffectVec3 translation) {
  EffectMatrix m;
  const float s[3] = {scale.x, scale.y, scale.z};
  // Scaling columns applies the scale before the rotation; scaling rows would apply it after.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) m.m[r][c] = rotation.m[r][c] * s[c];
  m.m[0][3] = translation.x;
  m.m[1][3] = translation.y;
  m.m[2][3] = translation.z;
  return m;
}

// For a pure rotation the transpose is the inverse. The translation is not carried over.
EffectMatrix EffectTransposeRotation(const EffectMatrix& rotation) {
  EffectMatrix m;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) m.m[r][c] = rotation.m[c][r];
  return m;
}

EffectTransformParts EffectDecompose(const EffectMatrix& m) {
  EffectTransformParts parts;
  parts.translation = m.Column(3);
  float s[3];
  for (int c = 0; c < 3; ++c) s[c] = EffectLength(m.Column(c));
  // A mirrored matrix keeps its mirror in the scale, so the rotation stays a rotation.
  const EffectVec3 x = m.Column(0), y = m.Column(1), z = m.Column(2);
  // The mirror always goes to X, whichever axis had it: a scale of (1, -1, 1) comes back as (-1,
  // 1, 1) with a half turn about Z, which composes to the same matrix.
  if (EffectDot(EffectCross(x, y), z) < 0) s[0] = -s[0];
  parts.scale = {s[0], s[1], s[2]};
  for (int c = 0; c < 3; ++c) {
    // A column of zero length stays zero instead of being divided by zero.
    const float k = s[c] != 0 ? 1.0f / s[c] : 0.0f;
    for (int r = 0; r < 3; ++r) parts.rotation.m[r][c] = m.m[r][c] * k;
  }
  return parts;
}

EffectMatrix EffectInterpolateMatrix(const EffectMatrix& a, const EffectMatrix& b, float f) {
  // Both ends return the input itself, free of the rounding that splitting and recomposing would
  // add; f outside 0..1 is held there.
  if (f >= 1) return b;
  if (f <= 0) return a;
  const EffectTransformParts pa = EffectDecompose(a), pb = EffectDecompose(b);
  const EffectMatrix rotation =
      RotationFromQuat(Slerp(QuatFromRotation(pa.rotation), QuatFromRotation(pb.rotation), f));
  return EffectComposeMatrix(Lerp(pa.scale, pb.scale, f), rotation,
                             Lerp(pa.translation, pb.translation, f));
}

float EffectSpline3(float p0, float p1, float p2, float s) {
  // Natural ends: the second derivative is 0 at s = 0 and s = 2, so the middle one is
  // 1.5 * (p0 - 2 p1 + p2) and each segment is the usual cubic in it.
  const float m1 = 1.5f * (p0 - 2 * p1 + p2);
  if (s <= 1) {
    // The cubic would otherwise leave the held value: for 0, 0, 1 it would dip to about -0.094 at
    // s = 0.5.
    if (p0 == p1) return p0;
    const float u = s;
    return p0 * (1 - u) + p1 * u + (u * u * u - u) * m1 / 6;
  }
  if (p1 == p2) return p1;
  // The second segment mirrors the first, with its cubic in v so that the bend fades towards p2.
  // For 0, 1, 0 the middle derivative is -3, and s = 1.5 gives 0.5 + 0.1875 = 0.6875.
  const float u = s - 1;
  const float v = 1 - u;
  return p1 * v + p2 * u + (v * v * v - v) * m1 / 6;
}
