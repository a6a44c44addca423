// Inside the kit: the sound table. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "kit/sound/mixer_voice.h"

class SoundStream;

struct KitSound {
  // Handed to the mixer for deletion when the sound goes.
  MixerVoice* voice = nullptr;
  // Streamed sounds only; owned by the voice's source.
  SoundStream* stream = nullptr;
  int rate = 0;
  int64_t totalFrames = 0;
  // The loop area; the whole sound until set.
  int64_t loopStart = 0, loopEnd = 0;
  int volume = 255;
  int pan = 0;
  // Playing as far as the main thread knows: set by PlaySoundMem, cleared by StopSoundMem and
  // once the mixer reports the end of the play named by playSerial.
  bool playing = false;
  uint32_t playSerial = 0;
  int64_t playStart = 0;
};

// A handle, or -1 when the table is full.
int AddKitSound(std::unique_ptr<KitSound> sound);
KitSound* FindKitSound(int handle);
// Takes a sound out of the table.
std::unique_ptr<KitSound> RemoveKitSound(int handle);
std::vector<int> KitSoundHandles();
