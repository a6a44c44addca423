// Inside the kit: the value of a sampled curve channel at a time, and of a colour gradient.
#pragma once

#include "kit/effect/effect_data.h"

// Where on a curve's keys an instance is: its age in frames, or its share of life in percent
// for a percent timeline.
float EffectCurveTime(const EffectCurve& curve, float livingTime, float life);
// The channel at frame f of its timeline (before its own offset is taken off); `fallback` when it
// has no keys.
float EvaluateEffectCurveChannel(const EffectCurveChannel& channel, float f, float fallback);
// Channel k of a curve, `fallback` when the curve has no such channel or it has no keys.
float EvaluateEffectCurve(const EffectCurve& curve, int k, float f, float fallback);

// Straight colour 0..1 (the keys' RGB times their intensity, each interpolated on its own) and
// alpha at x; no keys give white, 1.
void SampleEffectGradient(const EffectGradient& gradient, float x, float rgba[4]);
