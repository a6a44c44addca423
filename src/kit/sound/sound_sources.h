// Inside the kit: the two kinds of voice source, a sound decoded in memory and a stream that
// the decode thread keeps ahead of the mixer.
#pragma once

#include <cstdint>
#include <memory>

#include "kit/sound/mixer_voice.h"
#include "kit/sound/sound_pcm.h"

class MemorySource : public VoiceSource {
 public:
  explicit MemorySource(SoundPcm pcm) : pcm_(std::move(pcm)) {}
  const SoundPcm& Pcm() const { return pcm_; }

  void Restart(int64_t start, const LoopRule& rule, uint32_t generation) override;
  bool Ready(int64_t, MixPull) override { return true; }
  int64_t Read(float* stereo, int64_t frames, bool* ended) override;

 private:
  SoundPcm pcm_;
  int64_t position_ = 0;
  LoopRule rule_;
};
