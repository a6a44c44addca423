// Float to integer conversions for positions, sizes and fixed-point values that may come from
// data files or from owners with extreme settings: NaN becomes 0 and the result stays inside
// ±limit, so the conversion is defined and sums of a few results cannot overflow.
#pragma once

#include <cmath>
#include <cstdint>

// Far beyond any screen: a draw this far out shows nothing, however it is clamped.
inline constexpr int32_t kDrawLimit = 1 << 24;

// Toward zero, as a plain cast would.
inline int32_t TruncateToInt(double v, int32_t limit = INT32_MAX) {
  if (!(v == v)) return 0;
  if (v >= static_cast<double>(limit)) return limit;
  if (v <= -static_cast<double>(limit)) return -limit;
  return static_cast<int32_t>(v);
}

// Half away from zero.
inline int32_t RoundToInt(double v, int32_t limit = INT32_MAX) {
  return TruncateToInt(std::round(v), limit);
}

// Toward zero into the whole 64-bit range; NaN becomes 0 and values beyond it saturate.
inline int64_t TruncateToInt64(double v) {
  if (!(v == v)) return 0;
  // 2^63 is the first double above INT64_MAX; -2^63 is INT64_MIN exactly.
  if (v >= 9223372036854775808.0) return INT64_MAX;
  if (v <= -9223372036854775808.0) return INT64_MIN;
  return static_cast<int64_t>(v);
}
