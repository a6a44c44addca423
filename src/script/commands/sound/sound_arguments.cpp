#include "script/commands/sound/sound_arguments.h"

#include <algorithm>
#include <cfloat>

#include "base/float_to_int.h"

int32_t SoundFadeFrames(double frames) {
  const int32_t n = TruncateToInt(frames);
  return n <= 0 ? kDefaultSoundFadeFrames : n;
}

float SoundPercent(double percent) {
  return static_cast<float>(
      std::clamp(percent / 100.0, -static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX)));
}

float SoundLevel(double percent) {
  // A negative level would turn loud again where two levels are multiplied.
  return std::max(SoundPercent(percent), 0.0f);
}
