// Inside the kit: a compressed sound played while it is decoded. Its head is decoded at load;
// the decode thread (the producer) decodes the rest ahead into a ring of blocks, following
// the loop rule of the latest play, and the mixer (the consumer) reads them in order. Blocks
// carry the play they were decoded for, so the mixer passes over those of an older play. A
// short loop area is decoded once into memory and repeated from there, in place of a seek at
// every pass.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kit/sound/mixer_voice.h"
#include "kit/sound/sound_decoder.h"
#include "kit/sound/sound_pcm.h"

constexpr int kStreamBlockFrames = 2048;
constexpr int kStreamBlocks = 8;
// Decoded at load, so a play from the top starts without a seek.
constexpr int kStreamHeadFrames = 4096;
// Loop areas shorter than this are kept decoded in memory. A seek costs about as much as
// decoding a few thousand frames, so below this a loop would spend much of its time seeking;
// above it, one seek per pass is a small part of the work. It is the ring's own size, so such
// a loop at most doubles what the stream holds (128 KiB).
constexpr int64_t kStreamShortLoopFrames = int64_t{kStreamBlockFrames} * kStreamBlocks;

class SoundStream : public VoiceSource {
 public:
  // Main thread. `name` names the file in messages.
  SoundStream(std::unique_ptr<SoundDecoder> decoder, std::string name);
  // Leaves the decode thread (waiting while it decodes for this stream).
  ~SoundStream() override;
  // Decodes the head and joins the decode thread; false with the reason in `error`.
  bool Open(std::string& error);
  int Rate() const { return decoder_->rate; }
  int64_t TotalFrames() const { return decoder_->totalFrames; }
  const std::string& Name() const { return name_; }
  // Frames decoded so far, for tests.
  int64_t DecodedFrames() const { return decodedFrames_.load(std::memory_order_relaxed); }

  // The consumer: the mixer.
  void Restart(int64_t start, const LoopRule& rule, uint32_t generation) override;
  bool Ready(int64_t frames, MixPull pull) override;
  int64_t Read(float* stereo, int64_t frames, bool* ended) override;

  // What to decode: written by the main thread, read by the producer, both under the decode
  // thread's lock.
  struct Request {
    uint32_t generation = 0;
    int64_t start = 0;
    LoopRule rule;
  };
  Request request;

  // The producer. Under the decode thread's lock: takes up a new request, and tells whether a
  // block is to be decoded.
  bool TakeRequestAndCheckWork();
  // Outside the lock: decodes one block. Damage ends the play, with the reason in `damage`.
  void ProduceBlock(std::string& damage);

 private:
  struct Block {
    std::atomic<uint32_t> full{0};
    uint32_t generation = 0;
    int frames = 0;
    // The play ends with this block.
    bool last = false;
    float samples[2 * kStreamBlockFrames];
  };

  // Producer: up to n stereo frames from file position `position`; 0 at the end, -1 on damage.
  int64_t ReadAt(int64_t position, float* stereo, int64_t n, std::string& damage);
  // Producer: up to n stereo frames straight from the decoder, seeking when it is elsewhere.
  int64_t Decode(int64_t position, float* stereo, int64_t n, std::string& damage);
  // Producer: the play loops over an area short enough to keep in memory.
  bool LoopsShortArea() const;
  // Producer: decodes the part of the play's short loop area past the head into loopArea_,
  // unless it holds it already; false on damage.
  bool KeepShortLoopArea(std::string& damage);
  // Consumer.
  void DiscardOlderBlocks();
  void FreeFirstBlock();
  void WakeProducerAfterFrees();

  std::unique_ptr<SoundDecoder> decoder_;
  std::string name_;
  std::atomic<int64_t> decodedFrames_{0};
  std::vector<float> head_;  // stereo
  int64_t headFrames_ = 0;
  std::unique_ptr<Block[]> blocks_;

  // Producer state.
  uint32_t generation_ = 0;
  int64_t position_ = 0;
  LoopRule rule_;
  bool finished_ = true;
  int64_t sinceWrap_ = 0;
  int64_t decoderPosition_ = 0;
  int writeIndex_ = 0;
  std::vector<float> decoded_;
  // The short loop area past the head, stereo, from loopAreaStart_; it holds loopAreaFrames_
  // frames, fewer than the area when the data ends sooner than the file states. Empty (end 0)
  // when none is kept.
  std::vector<float> loopArea_;
  int64_t loopAreaStart_ = 0, loopAreaEnd_ = 0, loopAreaFrames_ = 0;

  // Consumer state.
  uint32_t wanted_ = 0;
  int readIndex_ = 0;
  int readOffset_ = 0;
  int freedSinceWake_ = 0;
};

// The decode thread, started with the first stream. Main thread unless said otherwise.
void AddSoundStream(SoundStream* stream);
void RemoveSoundStream(SoundStream* stream);
// Asks for a play of the stream from `start` under `rule`.
void RequestSoundStream(SoundStream* stream, uint32_t generation, int64_t start,
                        const LoopRule& rule);
// Any thread: there may be work.
void WakeSoundDecodeThread();
// Ends the thread once no stream is left.
void StopSoundDecodeThread();
// Damage the thread found, as messages to log from the main thread.
std::vector<std::string> TakeSoundStreamDamage();
