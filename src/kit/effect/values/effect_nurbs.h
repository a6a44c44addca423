// Inside the kit: points on the NURBS curves an effect's translation may follow.
#pragma once

#include "kit/effect/effect_data.h"

// The sum of the straight distances between consecutive control points.
float EffectNurbsLength(const EffectCurveFile& curve);
// The point at `share` (0..1) of the curve's knot span, in the file's units and axes; the origin
// when the curve's points, knots and order do not fit together.
EffectVec3 EffectNurbsPoint(const EffectCurveFile& curve, float share);
