// Inside the kit: the effect runtime's vector and matrix arithmetic. Rotation matrices take their
// sines and cosines from truncated series, as the effects were tuned with, not from the exact
// functions.
#pragma once

#include <cstdint>

#include "kit/effect/effect_data.h"
#include "kit/effect/effect_draw.h"

inline EffectVec3 operator+(EffectVec3 a, EffectVec3 b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline EffectVec3 operator-(EffectVec3 a, EffectVec3 b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline EffectVec3 operator*(EffectVec3 a, float k) {
  return {a.x * k, a.y * k, a.z * k};
}
inline EffectVec3& operator+=(EffectVec3& a, EffectVec3 b) {
  return a = a + b;
}
inline bool operator==(EffectVec3 a, EffectVec3 b) {
  return a.x == b.x && a.y == b.y && a.z == b.z;
}
inline float EffectDot(EffectVec3 a, EffectVec3 b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline EffectVec3 EffectCross(EffectVec3 a, EffectVec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// Towards zero, as a float becomes an integer; NaN gives 0, and values past the 32-bit range its
// ends (files are untrusted).
int32_t EffectTruncate(float v);

float EffectLength(EffectVec3 v);
// How much of a step's change of velocity counts in its move: all of it up to a frame, the
// trapezoid's share beyond (so fast-forwarded paths bend a little).
inline float EffectStepWeight(float dt) {
  return dt <= 1 ? dt : (dt + 1) / 2;
}
// Zero stays zero.
EffectVec3 EffectNormalize(EffectVec3 v);
// The unit vector along v; `fallback` when v has no length (or no finite one).
EffectVec3 EffectNormalizeOr(EffectVec3 v, EffectVec3 fallback);
// Shortened to `limit` when longer.
EffectVec3 EffectClampLength(EffectVec3 v, float limit);

// The angle (radians) wrapped into -pi..pi, then the sine to the x^11 term and the cosine to the
// x^10 term, in single precision: cos(pi) comes out as -1.0018.
float EffectSeriesSin(float angle);
float EffectSeriesCos(float angle);

bool operator==(const EffectMatrix& a, const EffectMatrix& b);
// a * b: b first, then a.
EffectMatrix EffectMultiply(const EffectMatrix& a, const EffectMatrix& b);
// Column 3 replaced: the matrix then ends at t.
void EffectSetTranslation(EffectMatrix& m, EffectVec3 t);
void EffectSetColumn(EffectMatrix& m, int column, EffectVec3 v);
// Rotate about Z, then X, then Y, by angles.z, angles.x and angles.y.
EffectMatrix EffectEulerMatrix(EffectVec3 angles);
// About a unit axis.
EffectMatrix EffectAxisMatrix(EffectVec3 axis, float angle);
// Scale, then rotate by the 3x3 part of `rotation`, then translate.
EffectMatrix EffectComposeMatrix(EffectVec3 scale, const EffectMatrix& rotation,
                                 EffectVec3 translation);
EffectMatrix EffectTransposeRotation(const EffectMatrix& rotation);

// A matrix split into scale, rotation (a pure rotation, no translation) and translation.
struct EffectTransformParts {
  EffectVec3 scale{1, 1, 1};
  EffectMatrix rotation;
  EffectVec3 translation;
};
EffectTransformParts EffectDecompose(const EffectMatrix& m);
// Translation and scale straight, rotation along the shorter arc (quaternion slerp); f 0 gives a.
EffectMatrix EffectInterpolateMatrix(const EffectMatrix& a, const EffectMatrix& b, float f);

// The natural cubic spline through p0, p1, p2 at s = 0, 1, 2 (one component). A segment whose two
// ends are equal holds that value.
float EffectSpline3(float p0, float p1, float p2, float s);
