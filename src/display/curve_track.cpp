#include "display/curve_track.h"

#include <cstddef>
#include <limits>

#include "display/curve_eval.h"
#include "display/curve_table.h"

namespace {

// int(max) - 1, not below 0; durations large enough to overflow an int end at the largest frame.
int32_t LastFrameOf(float maxTime) {
  if (maxTime >= 2147483648.0f) return std::numeric_limits<int32_t>::max() - 1;
  const int32_t frames = static_cast<int32_t>(maxTime) - 1;
  return frames < 0 ? 0 : frames;
}

}  // namespace

float CurveTrack::Build(bool loopCurve, float current) {
  FreeCurveSlot(slot);
  slot = -1;
  frame = 0;
  lastFrame = 0;
  loop = loopCurve;
  if (points.empty()) return current;

  const float last = points.back().value;
  const size_t count = points.size();
  slot = count <= static_cast<size_t>(kMaxCurveKeys) ? AllocCurveSlot(static_cast<int32_t>(count))
                                                     : -1;
  // max starts at 0 and NaN sums never win the comparison, so the frame count stays defined.
  float sum = 0.0f;
  float maxTime = 0.0f;
  CurveSlot* curve = GetCurveSlot(slot);
  for (size_t i = 0; i < count; ++i) {
    sum += points[i].duration;
    if (curve != nullptr) {
      curve->keys[i].time = sum;
      curve->keys[i].value = (i == 0 ? current : points[i].value) - last;
    }
    if (sum > maxTime) maxTime = sum;
  }
  if (curve != nullptr) {
    curve->firstTime = curve->keys[0].time;
    curve->period = curve->keys[count - 1].time;
  }
  PrepareCurveCoefficients(slot);
  lastFrame = LastFrameOf(maxTime);
  return last;
}
