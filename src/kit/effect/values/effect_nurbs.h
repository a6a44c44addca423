// Inside the kit: points on the NURBS curves an effect's translation may follow.
#pragma once

#include "kit/effect/effect_data.h"

// A curve file made ready to follow, once per loaded curve: its length, and whether its points,
// knots and order fit together (knots that are numbers and never fall, one per point and order),
// so that a point costs a binary search over the knots and the order's squared steps, however
// long the curve.
struct EffectNurbs {
  const EffectCurveFile* curve = nullptr;
  float length = 0;  // the sum of the straight distances between consecutive control points
  bool fits = false;
  // The steps a point takes: the search through the knots and de Boor's steps, at least one.
  int64_t steps = 1;
};

// The curve is pointed to, not copied: it must outlive what is made of it.
EffectNurbs PrepareEffectNurbs(const EffectCurveFile& curve);
EffectNurbs PrepareEffectNurbs(const EffectCurveFile&& curve) = delete;
// The point at `share` (0..1) of the curve's knot span, in the file's units and axes; the origin
// when the curve does not fit together.
EffectVec3 EffectNurbsPoint(const EffectNurbs& nurbs, float share);
