// The stream's ring of decoded blocks: the producer's and the consumer's sides.
#include "kit/sound/sound_stream.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

namespace {

// Play serials wrap; the older of two is the one behind by less than half the range.
bool Older(uint32_t a, uint32_t b) {
  return static_cast<int32_t>(a - b) < 0;
}

// Expands frames of one or two channels to stereo.
void ToStereo(const float* from, int channels, int64_t frames, float* to) {
  if (channels == 2) {
    std::memcpy(to, from, static_cast<size_t>(frames) * 2 * sizeof(float));
    return;
  }
  for (int64_t i = 0; i < frames; ++i) to[2 * i] = to[2 * i + 1] = from[i];
}

}  // namespace

SoundStream::SoundStream(std::unique_ptr<SoundDecoder> decoder, std::string name)
    : decoder_(std::move(decoder)),
      name_(std::move(name)),
      blocks_(new Block[kStreamBlocks]),
      decoded_(2 * kStreamBlockFrames) {}

SoundStream::~SoundStream() {
  RemoveSoundStream(this);
}

bool SoundStream::Open(std::string& error) {
  const int64_t wanted = std::min<int64_t>(decoder_->totalFrames, kStreamHeadFrames);
  head_.resize(2 * static_cast<size_t>(wanted));
  while (headFrames_ < wanted) {
    const int64_t got = decoder_->Read(decoded_.data(), wanted - headFrames_);
    if (got < 0) {
      error = "damaged at its start";
      return false;
    }
    if (got == 0) break;
    ToStereo(decoded_.data(), decoder_->channels, got, head_.data() + 2 * headFrames_);
    headFrames_ += got;
  }
  if (headFrames_ == 0) {
    error = "there are no samples";
    return false;
  }
  decoderPosition_ = headFrames_;
  decodedFrames_.store(headFrames_, std::memory_order_relaxed);
  AddSoundStream(this);
  return true;
}

// The producer.

bool SoundStream::TakeRequestAndCheckWork() {
  if (request.generation != generation_) {
    generation_ = request.generation;
    position_ = request.start;
    rule_ = request.rule;
    finished_ = false;
    sinceWrap_ = 0;
  }
  return !finished_ && !blocks_[writeIndex_].full.load(std::memory_order_acquire);
}

int64_t SoundStream::ReadAt(int64_t position, float* stereo, int64_t n, std::string& damage) {
  if (position < headFrames_) {
    const int64_t m = std::min(n, headFrames_ - position);
    std::memcpy(stereo, head_.data() + 2 * position, static_cast<size_t>(m) * 2 * sizeof(float));
    return m;
  }
  if (LoopsShortArea() && position >= rule_.start && position < rule_.end) {
    if (!KeepShortLoopArea(damage)) return -1;
    // Past what the area holds the data has ended, which ends the pass.
    const int64_t at = position - loopAreaStart_;
    const int64_t m = std::clamp<int64_t>(loopAreaFrames_ - at, 0, n);
    std::memcpy(stereo, loopArea_.data() + 2 * at, static_cast<size_t>(m) * 2 * sizeof(float));
    return m;
  }
  // Decoding stops at a short loop area, so that the area is decoded on its own, once, and
  // straight on from what comes before it when the play starts there.
  if (LoopsShortArea() && position < rule_.start) n = std::min(n, rule_.start - position);
  return Decode(position, stereo, n, damage);
}

int64_t SoundStream::Decode(int64_t position, float* stereo, int64_t n, std::string& damage) {
  if (position != decoderPosition_) {
    if (!decoder_->Seek(position)) {
      damage = "cannot seek to sample " + std::to_string(position);
      return -1;
    }
    decoderPosition_ = position;
  }
  // Stereo decodes straight into the block.
  const bool stereoAlready = decoder_->channels == 2;
  const int64_t got = decoder_->Read(stereoAlready ? stereo : decoded_.data(),
                                     std::min<int64_t>(n, kStreamBlockFrames));
  if (got < 0) {
    damage = "damaged at sample " + std::to_string(position);
    return -1;
  }
  if (!stereoAlready) ToStereo(decoded_.data(), 1, got, stereo);
  decoderPosition_ += got;
  decodedFrames_.fetch_add(got, std::memory_order_relaxed);
  return got;
}

bool SoundStream::LoopsShortArea() const {
  return rule_.loop && rule_.end - rule_.start < kStreamShortLoopFrames;
}

bool SoundStream::KeepShortLoopArea(std::string& damage) {
  // The head already holds the frames before it.
  const int64_t from = std::max(rule_.start, headFrames_);
  if (from == loopAreaStart_ && rule_.end == loopAreaEnd_) return true;
  const int64_t frames = rule_.end - from;
  loopArea_.resize(2 * static_cast<size_t>(frames));
  loopAreaStart_ = from;
  loopAreaEnd_ = rule_.end;
  loopAreaFrames_ = 0;
  while (loopAreaFrames_ < frames) {
    const int64_t got = Decode(from + loopAreaFrames_, loopArea_.data() + 2 * loopAreaFrames_,
                               frames - loopAreaFrames_, damage);
    if (got < 0) {
      loopAreaStart_ = loopAreaEnd_ = loopAreaFrames_ = 0;
      return false;
    }
    if (got == 0) break;
    loopAreaFrames_ += got;
  }
  return true;
}

void SoundStream::ProduceBlock(std::string& damage) {
  Block& block = blocks_[writeIndex_];
  int filled = 0;
  bool last = false;
  while (filled < kStreamBlockFrames) {
    const int64_t segmentEnd = rule_.SegmentEnd(position_);
    const int64_t want = std::min<int64_t>(kStreamBlockFrames - filled, segmentEnd - position_);
    const int64_t got = want > 0 ? ReadAt(position_, block.samples + 2 * filled, want, damage) : 0;
    if (got < 0) {
      last = true;
      break;
    }
    filled += static_cast<int>(got);
    position_ += got;
    sinceWrap_ += got;
    // The end of the segment, or of the data when the file stated more than it holds.
    if (got == 0 || position_ >= segmentEnd) {
      // A pass that gave nothing would loop forever.
      if (!rule_.loop || sinceWrap_ == 0) {
        last = true;
        break;
      }
      position_ = rule_.start;
      sinceWrap_ = 0;
    }
  }
  block.generation = generation_;
  block.frames = filled;
  block.last = last;
  finished_ = last;
  block.full.store(1, std::memory_order_release);
  block.full.notify_all();
  writeIndex_ = (writeIndex_ + 1) % kStreamBlocks;
}

// The consumer.

void SoundStream::Restart(int64_t, const LoopRule&, uint32_t generation) {
  // The producer has the play's start and rule from the request; older blocks go unread.
  wanted_ = generation;
}

void SoundStream::FreeFirstBlock() {
  blocks_[readIndex_].full.store(0, std::memory_order_release);
  readIndex_ = (readIndex_ + 1) % kStreamBlocks;
  readOffset_ = 0;
  ++freedSinceWake_;
}

void SoundStream::WakeProducerAfterFrees() {
  // Woken for every block, the producer would switch in and out for each; half a ring at a time
  // keeps it ahead with far fewer switches.
  if (freedSinceWake_ < kStreamBlocks / 2) return;
  freedSinceWake_ = 0;
  WakeSoundDecodeThread();
}

void SoundStream::DiscardOlderBlocks() {
  while (blocks_[readIndex_].full.load(std::memory_order_acquire) &&
         Older(blocks_[readIndex_].generation, wanted_)) {
    FreeFirstBlock();
  }
}

bool SoundStream::Ready(int64_t frames, MixPull pull) {
  for (;;) {
    DiscardOlderBlocks();
    int64_t have = -readOffset_;
    int index = readIndex_;
    bool ready = false;
    for (int k = 0; k < kStreamBlocks; ++k, index = (index + 1) % kStreamBlocks) {
      const Block& b = blocks_[index];
      if (!b.full.load(std::memory_order_acquire) || b.generation != wanted_) break;
      have += b.frames;
      if (b.last || have >= frames) {
        ready = true;
        break;
      }
    }
    if (ready) {
      WakeProducerAfterFrees();
      return true;
    }
    // Starving: the producer may be asleep with blocks to fill.
    freedSinceWake_ = 0;
    WakeSoundDecodeThread();
    if (pull == MixPull::kDevice) return false;
    // The producer fills the block at `index` next.
    if (!blocks_[index].full.load(std::memory_order_acquire)) {
      blocks_[index].full.wait(0, std::memory_order_acquire);
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
}

int64_t SoundStream::Read(float* stereo, int64_t frames, bool* ended) {
  DiscardOlderBlocks();
  int64_t done = 0;
  for (;;) {
    Block& b = blocks_[readIndex_];
    if (!b.full.load(std::memory_order_acquire) || b.generation != wanted_) break;
    const int64_t n = std::min<int64_t>(frames - done, b.frames - readOffset_);
    // Enough read; an empty last block is still taken, so the end is seen at once.
    if (n == 0 && readOffset_ != b.frames) break;
    std::memcpy(stereo + 2 * done, b.samples + 2 * readOffset_,
                static_cast<size_t>(n) * 2 * sizeof(float));
    done += n;
    readOffset_ += static_cast<int>(n);
    if (readOffset_ == b.frames) {
      const bool last = b.last;
      FreeFirstBlock();
      if (last) {
        *ended = true;
        break;
      }
    }
  }
  WakeProducerAfterFrees();
  return done;
}
