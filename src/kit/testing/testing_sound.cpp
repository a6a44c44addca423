// Test hooks of the sound: the mixer in manual mode.
#include <cstddef>

#include "kit/sound/sound_output.h"
#include "kit/sound/sound_store.h"
#include "kit/sound/sound_stream.h"
#include "kit/testing.h"

void KitTestSetManualMixer(bool manual) {
  SoundOutputSetManual(manual);
}

std::vector<float> KitTestMixSamples(int frames) {
  if (frames <= 0) return {};
  // Two floats for each frame: 100 frames give 200 values. The doubling is done in size_t so it
  // cannot overflow int.
  std::vector<float> out(2 * static_cast<size_t>(frames));
  // A refused mix gives an empty vector, so it cannot be mistaken for silence.
  if (!SoundOutputManualMix(out.data(), frames)) return {};
  return out;
}

int64_t KitTestSoundDecodedFrames(int handle) {
  const KitSound* sound = FindKitSound(handle);
  if (!sound) return -1;
  // A sound without a stream counts as decoded in full.
  return sound->stream ? sound->stream->DecodedFrames() : sound->totalFrames;
}
