/*
 * Flattens key tracks into plain per-part states, so that a reader of one frame needn't search the
 * track lists. ReadPartState collects one entry, PackFrameStates stores the entries of a whole
 * motion frame after frame, and PackedFrameStates finds a frame in that table again, so the last
 * two must agree on its layout.
 */
#include "display/motion/motion_part_state.h"

#include <algorithm>
#include <cstddef>

#include "display/motion/motion_eval.h"

MotionPartState ReadPartState(const MotionPart& part, int32_t entry) {
  MotionPartState state;
  for (int t = 0; t < kMotionTrackCount; ++t) {
    const auto id = static_cast<MotionTrackId>(t);
    const MotionTrack& track = part.tracks[t];
    if (!HasEntry(track, entry, id)) continue;
    // Sets a stored 0 apart from a track that has no entry here.
    state.present |= 1u << t;
    const auto n = static_cast<std::size_t>(entry);
    switch (id) {
      case kTrackHide:
      case kTrackFlpH:
      case kTrackFlpV:
        state.values[t] = track.switchKeys[n].value;
        break;
      case kTrackUdat:
        state.values[t] = track.userKeys[n].number;
        break;
      case kTrackVert:
        std::copy(std::begin(track.cornerKeys[n].offsets), std::end(track.cornerKeys[n].offsets),
                  state.corners);
        break;
      default:
        state.values[t] = track.valueKeys[n].value;
    }
  }
  return state;
}

void PackFrameStates(MotionData& data) {
  const std::size_t frames = static_cast<std::size_t>(data.lastFrame) + 1;
  data.frameStates.clear();
  data.frameStates.reserve(frames * data.parts.size());
  for (std::size_t f = 0; f < frames; ++f) {
    for (const MotionPart& part : data.parts) {
      data.frameStates.push_back(ReadPartState(part, static_cast<int32_t>(f)));
    }
  }
}

const MotionPartState* PackedFrameStates(const MotionData& data, int32_t entry) {
  const std::size_t n = data.parts.size();
  const std::size_t frames = static_cast<std::size_t>(data.lastFrame) + 1;
  if (n == 0 || entry < 0 || static_cast<std::size_t>(entry) >= frames ||
      data.frameStates.size() != frames * n) {
    return nullptr;
  }
  // Each frame takes one state per part: with 3 parts, frame 2 begins at state 6.
  return &data.frameStates[static_cast<std::size_t>(entry) * n];
}
