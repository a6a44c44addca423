// Inside the kit: easings of the effect runtime: the curve kinds, start and end (and middle)
// values drawn once per instance with their random channels, and the value at a point of life.
#pragma once

#include "kit/effect/effect_data.h"
#include "kit/effect/values/effect_random.h"

// a t^3 + b t^2 + c t, evaluated in that order in single precision (fades and colours truncate
// what it gives, so the order shows).
float EffectCubicEase(const EffectCubic& cubic, float t);
// The curve of one easing kind at t in 0..1: 0 the cubic, 1 linear, 10..62 the named curves.
float EffectEaseKind(int32_t kind, const EffectCubic& cubic, float t);

// The values one instance eases between.
struct EffectEasingValues {
  EffectVec3 start, end, middle;
};

// Draws a range for an easing: one number per random channel, shared by the elements on it.
EffectVec3 DrawEffectEasingRange(const EffectEasing& easing, const EffectRangeV3& range,
                                 EffectRandom& random);
// Start, end, then the middle when there is one.
EffectEasingValues DrawEffectEasing(const EffectEasing& easing, EffectRandom& random);
// The value at u (0..1 of life): the curve per element, then either a straight blend or, with a
// middle point, the natural spline through start, middle and end.
EffectVec3 EvaluateEffectEasing(const EffectEasing& easing, const EffectEasingValues& values,
                                float u);
