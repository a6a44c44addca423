// Evaluation of keyframe curves held in the curve table.
#pragma once

#include <cstdint>

// The interpolation kinds between two keys; u is the position in the segment (0..1), d = y1 - y0.
enum CurveKind : int32_t {
  kCurveStep = 0,          // y0
  kCurveLinear = 1,        // y0 + d u
  kCurveNewton = 2,        // one polynomial through every key
  kCurveOvershoot = 3,     // reaches y1 at u = 0.5, overshoots by d / 8, settles on y1
  kCurveAnticipate = 4,    // backs off by d / 8, is at y0 again at u = 0.5, ends on y1
  kCurveEaseOutQuad = 5,   // quadratic Bezier with its control point at y1
  kCurveEaseInQuad = 6,    // quadratic Bezier with its control point at y0
  kCurveHermite = 7,       // cubic Hermite with tangents from the neighbouring keys
  kCurveEaseOutSteps = 8,  // ease out in 1000 integer steps
  kCurveEaseInSteps = 9,   // ease in in 1000 integer steps
};

// Fills the slot's Newton coefficients (divided differences over the key times and values) for
// kind 2. Nothing for -1 or a slot not in use.
void PrepareCurveCoefficients(int32_t index);

// The curve's value at time t, which wraps at the slot's period (t = 0 when the period is not
// above 0 or t is not finite). 0 for -1, a slot not in use or an unknown kind. Before the first
// key, and for a curve of one key, the value is the first key's.
float EvaluateCurve(int32_t index, int32_t kind, float t);

// start + (end - start) x frame / frames in float; end when frames is 0.
float LerpByFrame(int32_t frames, int32_t frame, float start, float end);
