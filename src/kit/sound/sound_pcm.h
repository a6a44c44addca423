// Inside the kit: decoded sound frames, and the loop rule that the mixer and the stream decoder
// both follow, so that what one decodes ahead is what the other expects.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

// Rates a sound may have; anything else is taken for damage.
constexpr int kMinSoundRate = 1000;
constexpr int kMaxSoundRate = 384000;
// Longest sound in frames (about 50 hours at the highest rate), so that times in milliseconds
// and positions never overflow.
constexpr int64_t kMaxSoundFrames = int64_t{1} << 36;

// Interleaved frames of one or two channels.
struct SoundPcm {
  int channels = 0;  // 1 or 2
  int rate = 0;
  int64_t frames = 0;
  std::vector<float> samples;
};

// Decoded samples are kept finite and within -4..4 so that no sum in the mixer can overflow or
// turn into NaN. Written so that it compiles to a max and a min with no branch: NaN becomes -4.
inline float SanitizeSample(float x) {
  const float low = -4.0f < x ? x : -4.0f;
  return low < 4.0f ? low : 4.0f;
}

// Which frame follows which. A sound plays from its position to its end. While looping, the
// frame after end - 1 is start; a position already at or past end plays on to the end of the
// sound first and then goes back to start. Invariant when looping: 0 <= start < end <= total.
struct LoopRule {
  bool loop = false;
  int64_t start = 0, end = 0, total = 0;

  // Where reading forward from a position stops (and, looping, goes back to start).
  int64_t SegmentEnd(int64_t position) const { return loop && position < end ? end : total; }
  // The position reached after playing `played` frames from `from`.
  int64_t PositionAfter(int64_t from, int64_t played) const {
    if (!loop) return std::min(from + played, total);
    const int64_t first = SegmentEnd(from) - from;
    if (played < first) return from + played;
    return start + (played - first) % (end - start);
  }
};
