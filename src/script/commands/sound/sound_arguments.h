// What the sound statements make of their arguments: channels, fade lengths and percentages.
#pragma once

#include <cstdint>

inline constexpr int32_t kSoundChannelCount = 16;
// A fade length of 0 frames (or less) means this many.
inline constexpr int32_t kDefaultSoundFadeFrames = 120;

// Channels 0..15 of each sound family.
inline bool IsSoundChannel(int32_t channel) {
  return channel >= 0 && channel < kSoundChannelCount;
}
// The integer part of the frames; 0 or less gives 120.
int32_t SoundFadeFrames(double frames);
// percent / 100 as a sound factor, held within the float range.
float SoundPercent(double percent);
// The same as a volume: 0 (silence) for a percent below zero.
float SoundLevel(double percent);
