// Inside the kit: the float mixer. The main thread hands it voices and commands; whoever pulls
// the output (the audio device's thread, a test, or the headless clock) runs MixerMix. Commands
// pass under a short lock; the voices' gains and reports pass through atomics.
#pragma once

#include <cstdint>

#include "kit/sound/mixer_voice.h"

// Main thread.
// Plays the voice from `start` (restarting it when it plays).
void MixerPlay(MixerVoice* voice, uint32_t serial, int64_t start, const LoopRule& rule,
               uint32_t generation);
void MixerStop(MixerVoice* voice);
// The voice fades out and is freed by a later MixerFreeRetired; the caller lets go of it.
void MixerDelete(MixerVoice* voice);
void MixerSetGains(MixerVoice* voice, float left, float right);
// Frees the voices the mixer has let go of.
void MixerFreeRetired();
// Applies every command waiting, cutting deleted voices at once, and frees them; takes the mix
// lock, so no mixing runs meanwhile. Voices of live sounds stop.
void MixerClear();

// Mixes `frames` frames into `out` (interleaved stereo, clipped to -1..1), each source waiting
// for its decoder as far as `pull` allows. The device's pull never waits: when the main thread
// holds the mixer it returns false with silence.
bool MixerMix(float* out, int frames, MixPull pull);
