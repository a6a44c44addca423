// Evaluation of a motion's tracks: per-frame part states, combined with their parents.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "base/float_to_int.h"
#include "display/motion/motion_data.h"

// A cubic Bezier segment: control points (x0, y0) .. (x3, y3), x in frames.
struct MotionBezier {
  float x[4];
  float y[4];
};

// Sprite time runs at 60 ticks per second; a frame lasts 60 / fps whole ticks. Rates that leave
// no whole tick per frame (0, or above 60) play one frame per tick rather than divide by zero.
int32_t MotionTickToFrame(int32_t tick, uint32_t framesPerSecond);

// The value between key a and key b at frame f, in the keys' own units (truncated, unclamped).
int32_t InterpolateKey(int32_t frame, const MotionValueKey& a, const MotionValueKey& b);
// Corner offsets between key a and key b at frame f, each rounded half away from zero.
void InterpolateCorners(int32_t frame, const MotionCornerKey& a, const MotionCornerKey& b,
                        int32_t out[8]);
// The curve's y at the x reached after t of the way from x0 to x3, found by a fixed seven-step
// search on the curve parameter (resolves it to 1/512).
float SolveBezier(const MotionBezier& curve, float t);

// Evaluates every track of `source` at `frame` into entry `entry` of `out`, whose key lists are
// grown to hold it. Value tracks are clamped to their ranges, in units of 1 / divisor.
void EvaluatePartTracks(MotionPart& out, int32_t entry, const MotionPart& source, int32_t frame,
                        uint32_t divisor, bool withPriority);
// Combines part `partIndex` at `entry` of `data` with its parent there (the setup state is the
// parent's entry 0 of `setup`) and writes position, angle, scales, alpha, hidden and flips back.
void ComputeWorldPart(MotionData& data, const MotionData& setup, int32_t partIndex, int32_t entry);
// Every track of every part at every frame 0..last frame, parents applied; nothing when the
// data has no parts.
std::unique_ptr<MotionData> BakeMotionData(const MotionData& data, bool withPriority);
// One frame (one entry per track), parents applied; nothing when the data has no parts, its
// last frame is 0 or the frame lies outside 0..last frame.
std::unique_ptr<MotionData> EvaluateMotionFrame(const MotionData& data, int32_t frame,
                                                bool withPriority);

// The value divisor as a divisor: a motion made in memory may carry 0.
inline uint32_t MotionDivisor(uint32_t divisor) {
  return divisor == 0 ? 1 : divisor;
}

// Dots, held far inside the 32-bit range so that placing a part cannot overflow.
inline int32_t RoundHalfAway(float v) {
  return RoundToInt(v, kDrawLimit);
}

// Whether part state `entry` of a value or switch track exists (baked tracks hold one per frame).
inline bool HasEntry(const MotionTrack& track, int32_t entry, MotionTrackId id) {
  if (entry < 0) return false;
  const auto n = static_cast<std::size_t>(entry);
  switch (id) {
    case kTrackHide:
    case kTrackFlpH:
    case kTrackFlpV:
      return n < track.switchKeys.size();
    case kTrackUdat:
      return n < track.userKeys.size();
    case kTrackVert:
      return n < track.cornerKeys.size();
    default:
      return n < track.valueKeys.size();
  }
}
