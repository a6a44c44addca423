// An animated value's keyframe points and the curve built from them.
#pragma once

#include <cstdint>
#include <vector>

struct CurveTrackPoint {
  float duration;  // frames from the previous point (from frame 0 for the first)
  float value;
};

// Owned by value by whatever it animates. The owner frees the slot (FreeCurveSlot) before the
// track goes away; the track itself only owns its point list.
struct CurveTrack {
  int32_t slot = -1;  // index into g_curveTable, -1 when there is no curve
  std::vector<CurveTrackPoint> points;
  uint32_t kind = 0;  // CurveKind
  uint32_t frame = 0;
  int32_t lastFrame = 0;
  bool loop = false;

  // Builds the curve as offsets from the last point's value, with the first key at current, and
  // returns that last value (the owner's new final value). The track's old slot is freed first.
  // Without points the track gets no curve and current comes back; when no slot can be had
  // (table full, more than kMaxCurveKeys points) the track gets no curve either.
  float Build(bool loop, float current);
};
