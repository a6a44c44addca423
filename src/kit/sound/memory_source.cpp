// Playing a sound decoded in memory: copies in play order, mono doubled to both sides.
#include <algorithm>
#include <cstring>

#include "kit/sound/sound_sources.h"

// Copies frames from the decoded samples into a stereo buffer, going on from the position and loop
// rule that Restart set and wrapping at the loop's end, so a play needs Restart before its first
// Read.
void MemorySource::Restart(int64_t start, const LoopRule& rule, uint32_t) {
  position_ = start;
  rule_ = rule;
}

int64_t MemorySource::Read(float* stereo, int64_t frames, bool* ended) {
  int64_t done = 0;
  while (done < frames) {
    const int64_t end = rule_.SegmentEnd(position_);
    // A position already at or past the segment's end gives zero here, not a negative count.
    const int64_t n = std::clamp<int64_t>(end - position_, 0, frames - done);
    const float* from = pcm_.samples.data() + position_ * pcm_.channels;
    float* to = stereo + 2 * done;
    if (pcm_.channels == 2) {
      std::memcpy(to, from, static_cast<size_t>(n) * 2 * sizeof(float));
    } else {
      for (int64_t i = 0; i < n; ++i) to[2 * i] = to[2 * i + 1] = from[i];
    }
    done += n;
    position_ += n;
    if (position_ >= end) {
      if (!rule_.loop) {
        *ended = true;
        break;
      }
      position_ = rule_.start;
    }
  }
  return done;
}
