/*
 * Eases a vector of one to three elements over an instance's life. The ends, and the middle if
 * there is one, are drawn once; evaluation then turns u into an eased share per element and places
 * it on a straight line or a spline. Kind codes above 1 pack a curve family and a form, and the
 * out and in-out forms are built by mirroring the family's in curve, with bounce starting from its
 * out curve instead. The same easing must be passed to the draw and to the evaluation, since it
 * says which elements and points are in use.
 */
#include "kit/effect/values/effect_easing.h"

#include <algorithm>
#include <cmath>

#include "kit/effect/values/effect_math.h"

namespace {

float Get(const EffectVec3& v, int k) {
  return k == 0 ? v.x : (k == 1 ? v.y : v.z);
}

void Set(EffectVec3& v, int k, float value) {
  (k == 0 ? v.x : (k == 1 ? v.y : v.z)) = value;
}

float PowerIn(int power, float t) {
  float v = 1;
  for (int k = 0; k < power; ++k) v *= t;
  return v;
}

// Dips below zero before rising: t = 0.5 gives 0.35 - 0.45 = -0.1, while t = 1 gives exactly c + 1
// - c = 1.
float BackIn(float t) {
  constexpr float c = 1.8f;
  return (c + 1) * t * t * t - c * t * t;
}

// Four parabolas that meet at height 1, at 4/11, 8/11 and 10/11. The later arcs are centred
// between those points; the first of them bottoms out at 6/11 with 1 - 32/121, about 0.74.
float BounceOut(float t) {
  if (t < 4.0f / 11.0f) return (121.0f / 16.0f) * t * t;
  if (t < 8.0f / 11.0f) {
    const float d = t - 6.0f / 11.0f;
    return 1 + 8 * (d * d - (2.0f / 11.0f) * (2.0f / 11.0f));
  }
  if (t < 10.0f / 11.0f) {
    const float d = t - 9.0f / 11.0f;
    return 1 + 8 * (d * d - (1.0f / 11.0f) * (1.0f / 11.0f));
  }
  const float d = t - 10.5f / 11.0f;
  return 1 + 8 * (d * d - (0.5f / 11.0f) * (0.5f / 11.0f));
}

// "In" curve of a family: 1 quadratic .. 4 quintic, 5 back, 6 bounce.
float FamilyIn(int family, float t) {
  if (family <= 4) return PowerIn(family + 1, t);
  if (family == 5) return BackIn(t);
  return 1 - BounceOut(1 - t);
}

float FamilyOut(int family, float t) {
  if (family == 6) return BounceOut(t);
  // The in curve turned about its centre: quadratic at 0.25 gives 1 - 0.75 * 0.75 = 0.4375.
  return 1 - FamilyIn(family, 1 - t);
}

float FamilyInOut(int family, float t) {
  if (family == 6)
    return t <= 0.5f ? (1 - BounceOut(1 - 2 * t)) / 2 : BounceOut(2 * t - 1) / 2 + 0.5f;
  // Two half-size copies of the in curve meeting at 0.5: quadratic gives 0.125 at t = 0.25 and
  // 0.875 at 0.75.
  return t <= 0.5f ? FamilyIn(family, 2 * t) / 2 : 1 - FamilyIn(family, 2 * (1 - t)) / 2;
}

int ChannelOf(const EffectEasing& easing, int element) {
  return easing.channel[element];
}

}  // namespace

float EffectCubicEase(const EffectCubic& cubic, float t) {
  return cubic.a * t * t * t + cubic.b * t * t + cubic.c * t;
}

float EffectEaseKind(int32_t kind, const EffectCubic& cubic, float t) {
  if (kind == 0) return EffectCubicEase(cubic, t);
  if (kind == 1) return t;
  // The tens pick the family and the units the form (0 in, 1 out, 2 in-out), so 42 is quintic
  // in-out. Codes outside the table act as linear.
  const int family = kind / 10, form = kind % 10;
  if (family < 1 || family > 6 || form > 2) return t;
  if (form == 0) return FamilyIn(family, t);
  if (form == 1) return FamilyOut(family, t);
  return FamilyInOut(family, t);
}

EffectVec3 DrawEffectEasingRange(const EffectEasing& easing, const EffectRangeV3& range,
                                 EffectRandom& random) {
  const int elements = std::clamp(easing.elements, 1, 3);
  int channels = 0;
  // Counts up to the highest channel in use, gaps included: channels 0, 2, 2 take three numbers,
  // and y and z share the last. Skipping the unused one would shift the later draws.
  for (int k = 0; k < elements; ++k) channels = std::max(channels, ChannelOf(easing, k) + 1);
  float draws[256];
  for (int c = 0; c < channels; ++c) draws[c] = random.Next();
  EffectVec3 v;
  for (int k = 0; k < elements; ++k) {
    const float lo = Get(range.min, k), hi = Get(range.max, k);
    Set(v, k, draws[ChannelOf(easing, k)] * (hi - lo) + lo);
  }
  return v;
}

EffectEasingValues DrawEffectEasing(const EffectEasing& easing, EffectRandom& random) {
  EffectEasingValues values;
  values.start = DrawEffectEasingRange(easing, easing.start, random);
  values.end = DrawEffectEasingRange(easing, easing.end, random);
  // Drawn last, so having a middle does not change the numbers that start and end receive.
  if (easing.hasMiddle) values.middle = DrawEffectEasingRange(easing, easing.middle, random);
  return values;
}

EffectVec3 EvaluateEffectEasing(const EffectEasing& easing, const EffectEasingValues& values,
                                float u) {
  const int elements = std::clamp(easing.elements, 1, 3);
  float eased[3];
  for (int k = 0; k < elements; ++k)
    eased[k] = EffectEaseKind(easing.perAxis ? easing.axisKind[k] : easing.kind, easing.cubic, u);
  EffectVec3 out;
  if (!easing.hasMiddle) {
    for (int k = 0; k < elements; ++k) {
      const float a = Get(values.start, k), b = Get(values.end, k);
      // Back curves leave 0..1, so the value may pass beyond either end here.
      Set(out, k, a + (b - a) * eased[k]);
    }
    return out;
  }
  // The middle is reached at the share of the path that lies before it.
  const float before = EffectLength(values.middle - values.start);
  const float after = EffectLength(values.end - values.middle);
  // With distances 3 and 1 the rate is 0.75. Three coinciding points would divide by zero, so they
  // get 0.
  const float rate = before + after > 0 ? before / (before + after) : 0;
  for (int k = 0; k < elements; ++k) {
    float s;
    // s runs 0..1 from start to middle and 1..2 from middle to end: at rate 0.75, an eased 0.9
    // gives 1.6. The tests on rate avoid dividing by zero when the middle coincides with an end.
    if (eased[k] <= rate && rate > 0) {
      s = eased[k] / rate;
    } else if (rate < 1) {
      s = 1 + (eased[k] - rate) / (1 - rate);
    } else {
      s = 1;
    }
    // Holds the spline to its ends, so unlike the straight blend an overshooting curve stops
    // there.
    s = std::clamp(s, 0.0f, 2.0f);
    Set(out, k, EffectSpline3(Get(values.start, k), Get(values.middle, k), Get(values.end, k), s));
  }
  return out;
}
