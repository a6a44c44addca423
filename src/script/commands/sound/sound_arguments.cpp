#include "script/commands/sound/sound_arguments.h"

#include <algorithm>

#include "base/float_range.h"
#include "base/float_to_int.h"

int32_t SoundFadeFrames(double frames) {
  const int32_t n = TruncateToInt(frames);
  return n <= 0 ? kDefaultSoundFadeFrames : n;
}

float SoundPercent(double percent) {
  return PercentToFactor(percent);
}

float SoundLevel(double percent) {
  // A negative level would turn loud again where two levels are multiplied.
  return std::max(SoundPercent(percent), 0.0f);
}
