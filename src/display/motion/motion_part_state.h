// Part states read from a motion's key tracks, and the packed frame table of a baked motion.
#pragma once

#include <cstdint>

#include "display/motion/motion_data.h"

// The state of `part` at entry `entry` of its tracks (a baked part holds one entry per frame, an
// evaluated one a single entry 0).
MotionPartState ReadPartState(const MotionPart& part, int32_t entry);

// Fills `data.frameStates` from the baked tracks: every part at every frame 0..last frame.
void PackFrameStates(MotionData& data);

// The packed states of frame `entry`'s parts, in part order; null when the data holds no packed
// table of its present shape or the frame lies outside it.
const MotionPartState* PackedFrameStates(const MotionData& data, int32_t entry);
