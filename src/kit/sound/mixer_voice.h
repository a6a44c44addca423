// Inside the kit: one sound's voice in the mixer. The main thread makes it with its source and
// sets its gains; the mixer plays it; the voice reports back through atomics when it ended and
// where it is.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "kit/sound/sound_pcm.h"

// The mixer's output: 48 000 Hz stereo.
constexpr int kMixRate = 48000;
// Stops and changes of volume or pan move the gains over this many output frames (2 ms).
constexpr int kGainRampFrames = 96;
// Output frames mixed at a time.
constexpr int kMixChunkFrames = 256;
// Source frames per output frame at the highest rate.
constexpr int kMaxSourceStep = kMaxSoundRate / kMixRate;
// Scratch frames a chunk may need: the source frames under it, one more to interpolate towards,
// and the frames skipped past it at the highest rate.
constexpr int kMixScratchFrames = kMixChunkFrames * kMaxSourceStep + 2 + kMaxSourceStep;

// Who pulls the mix, which says what a source may wait for.
enum class MixPull {
  // The audio device's thread: waits for nothing.
  kDevice,
  // The kit clock's pull on the main thread, heard by nobody: waits for sound streams, whose
  // decode thread keeps well ahead, so that their places follow the clock; never for a movie,
  // whose sound comes at the pace of its pictures' decoder: the frame would wait on one that
  // fell behind, for sound nobody hears.
  kClock,
  // A test reading the samples: waits for every decoder that works towards them.
  kTest,
};

// Where a voice's frames come from: a decoded sound in memory, a stream decoded ahead, or a
// movie's sound. Every call but the destructor comes from the mixer.
class VoiceSource {
 public:
  virtual ~VoiceSource() = default;
  // A play from `start` under `rule` begins; `generation` names the play for a stream.
  virtual void Restart(int64_t start, const LoopRule& rule, uint32_t generation) = 0;
  // True when `frames` frames, or the end of the sound, can be read now; it may first wait on a
  // decoder as far as `pull` allows.
  virtual bool Ready(int64_t frames, MixPull pull) = 0;
  // Reads up to `frames` stereo frames, in play order (loops applied); fewer only when the
  // sound ends within them, which sets *ended.
  virtual int64_t Read(float* stereo, int64_t frames, bool* ended) = 0;
};

// Packs the left and right gains into one word so that both change together.
uint64_t PackGains(float left, float right);

class MixerVoice {
 public:
  MixerVoice(std::unique_ptr<VoiceSource> source, int rate);

  VoiceSource& Source() { return *source_; }

  // Main thread: the gains to move to (the mixer ramps to them).
  std::atomic<uint64_t> targetGains{PackGains(1.0f, 1.0f)};
  // Mixer to main thread: the serial of the play whose end the mixer passed, and the position
  // of the play named by positionSerial (written before it).
  std::atomic<uint32_t> endedSerial{0};
  std::atomic<int64_t> position{0};
  std::atomic<uint32_t> positionSerial{0};

  // The rest belongs to the mixer.
  void Start(uint32_t serial, int64_t start, const LoopRule& rule, uint32_t generation);
  // Starts the 2 ms fade after which the voice stops.
  void BeginStop();
  bool Stopping() const { return stopping_; }
  uint32_t Serial() const { return serial_; }
  // Adds n output frames into `out`; false once the voice has nothing more to play (its end
  // passed, or its stop faded out). A source that is not ready neither plays nor advances.
  bool MixChunk(float* out, int n, float* scratch, float* resampled, MixPull pull);
  void PublishPosition();

  // Links of the mixer's lists.
  MixerVoice* next = nullptr;
  bool active = false;
  bool deleting = false;

 private:
  void FollowGains();
  void Render(float* out, int n, const float* scratch, float* resampled);

  std::unique_ptr<VoiceSource> source_;
  // Source frames per output frame, 32.32 fixed point.
  uint64_t step_;
  uint32_t serial_ = 0;
  int64_t start_ = 0;
  LoopRule rule_;
  // The source position of the next output frame, relative to the first carried frame.
  uint64_t phase_ = 0;
  // Source frames read but still needed by the next chunk (at most two).
  float carry_[4] = {};
  int carryCount_ = 0;
  // Frames read from the source since the play began.
  int64_t taken_ = 0;
  bool sourceEnded_ = false;
  // Where the source's frames end, relative to the first carried frame.
  int64_t endAt_ = 0;
  float gainLeft_ = 1.0f, gainRight_ = 1.0f;
  float rampTargetLeft_ = 1.0f, rampTargetRight_ = 1.0f;
  float rampStepLeft_ = 0.0f, rampStepRight_ = 0.0f;
  int rampLeft_ = 0;
  bool stopping_ = false;
};
