// Script numbers and data values are doubles; the engine's positions, scales and levels are
// floats. A value beyond the float range would make the conversion undefined: it is held at the
// largest float instead, and NaN (0 / 0 reported as computed) reads as 0 so that nothing is
// placed or scaled by it.
#pragma once

#include <cfloat>

inline float ClampToFloat(double v) {
  if (!(v == v)) return 0.0f;
  if (v > static_cast<double>(FLT_MAX)) return FLT_MAX;
  if (v < -static_cast<double>(FLT_MAX)) return -FLT_MAX;
  return static_cast<float>(v);
}

// A percentage as a factor (100 % gives 1.0), held as above.
inline float PercentToFactor(double percent) {
  return ClampToFloat(percent / 100.0);
}
