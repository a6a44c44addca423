// A movie graph's player: the play position follows the kit clock at the play speed, and the
// graph's pixels take the frame due at that position.
#include "kit/movie/movie_player.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "kit/default_init_allocator.h"
#include "kit/draw/blend.h"
#include "kit/draw/draw_record.h"
#include "kit/movie/movie_shared.h"
#include "kit/sound/mixer.h"
#include "kit/system.h"

namespace {

// A frame that does not come within this long is given up on for this look, so a stuck decoder
// cannot hang the program. A look also stops waiting once the kit clock has moved on by a frame:
// the frame waited for is then late, and dropped. (The test clock stands still meanwhile, so
// there every look gets the frame due.)
constexpr auto kFrameWaitLimit = std::chrono::seconds(2);

// The alpha a right-half pixel gives: its brightness.
uint32_t AlphaOf(uint32_t pixel) {
  return (PixelR(pixel) * 77 + PixelG(pixel) * 150 + PixelB(pixel) * 29 + 128) >> 8;
}

}  // namespace

MoviePlayer::MoviePlayer(std::unique_ptr<MovieDecoder> decoder, MovieVideoFrame first,
                         std::vector<float> firstAudio, bool rightHalfAlpha, bool premultiply)
    : shared_(std::make_shared<MovieShared>()),
      frameWidth_(decoder->Width()),
      frameHeight_(decoder->Height()),
      pictureWidth_(rightHalfAlpha ? std::max(decoder->Width() / 2, 1) : decoder->Width()),
      pictureHeight_(decoder->Height()),
      rightHalfAlpha_(rightHalfAlpha && decoder->Width() >= 2),
      premultiply_(premultiply),
      totalFrames_(decoder->TotalFrames()),
      frameDuration_(decoder->FrameDuration()),
      first_(std::move(first)) {
  MovieShared& s = *shared_;
  s.hasAudio = decoder->HasAudio();
  s.frameDuration = frameDuration_;
  s.lapLastTime = first_.time;
  s.audio.assign(firstAudio.begin(), firstAudio.end());
  s.decoder = std::move(decoder);
  if (s.hasAudio) {
    voice_ = new MixerVoice(MakeMovieAudioSource(shared_), kMixRate);
    SetVolume(255);
  }
  s.thread = std::thread([shared = shared_] { RunMovieDecodeThread(*shared); });
}

MoviePlayer::~MoviePlayer() {
  {
    std::lock_guard lock(shared_->lock);
    shared_->quit = true;
  }
  shared_->wake.notify_all();
  shared_->progress.notify_all();
  shared_->thread.join();
  if (voice_) MixerDelete(voice_);
}

void MoviePlayer::Attach(PixelStore& store) {
  store_ = &store;
  Show(first_.pixels);
  shownTime_ = first_.time;
  FreeBuffer(first_.pixels);
}

int64_t MovieClock::PositionAt(int64_t now) const {
  if (!playing) return anchorPosition;
  const int64_t elapsed = now - anchorClock;
  return anchorPosition + static_cast<int64_t>(std::llround(static_cast<double>(elapsed) * speed));
}

int64_t MoviePlayer::Position() const {
  return clock_.PositionAt(GetNowHiPerformanceCount());
}

void MoviePlayer::Anchor() {
  clock_.anchorPosition = Position();
  clock_.anchorClock = GetNowHiPerformanceCount();
}

void MoviePlayer::PublishClock() {
  std::lock_guard lock(shared_->lock);
  shared_->clock = clock_;
}

void MoviePlayer::Play(bool loop) {
  Update();
  if (ended_) Seek(0);
  Anchor();
  clock_.playing = true;
  {
    std::lock_guard lock(shared_->lock);
    shared_->loop = loop;
    shared_->clock = clock_;
  }
  shared_->wake.notify_all();
  if (voice_) MixerPlay(voice_, ++voiceSerial_, 0, LoopRule{}, 0);
}

void MoviePlayer::Pause() {
  Update();
  Anchor();
  clock_.playing = false;
  PublishClock();
  if (voice_) MixerStop(voice_);
}

void MoviePlayer::Seek(int64_t milliseconds) {
  const int64_t target = std::max<int64_t>(milliseconds, 0) * 1000;
  clock_.anchorPosition = target;
  clock_.anchorClock = GetNowHiPerformanceCount();
  MovieShared& s = *shared_;
  {
    std::lock_guard lock(s.lock);
    for (QueuedMovieFrame& f : s.frames) s.spare.push_back(std::move(f.frame.pixels));
    s.frames.clear();
    s.audio.clear();
    s.seekWanted = true;
    s.seekTarget = target;
    s.seekFloor = target;
    s.lapStart = 0;
    s.lapLastTime = -1;
    s.ended = false;
    s.clock = clock_;
    ++s.generation;
  }
  s.wake.notify_all();
  ended_ = false;
  shownLapStart_ = 0;
  staleAfterSeek_ = true;
  if (clock_.playing && voice_) MixerPlay(voice_, ++voiceSerial_, 0, LoopRule{}, 0);
}

int64_t MoviePlayer::TellMilliseconds() {
  Update();
  return std::max<int64_t>(Position() - shownLapStart_, 0) / 1000;
}

bool MoviePlayer::Playing() {
  Update();
  return clock_.playing;
}

void MoviePlayer::SetVolume(int volume) {
  if (!voice_) return;
  const float gain = std::sqrt(static_cast<float>(std::clamp(volume, 0, 255)) / 255.0f);
  MixerSetGains(voice_, gain, gain);
}

bool MoviePlayer::SetSpeed(double rate) {
  if (!(rate > 0.0) || !std::isfinite(rate)) return false;
  Anchor();
  clock_.speed = rate;
  {
    std::lock_guard lock(shared_->lock);
    shared_->audioRate = static_cast<int>(std::clamp(std::lround(kMixRate / rate), 1000L, 384000L));
    shared_->clock = clock_;
  }
  return true;
}

void MoviePlayer::Refresh(PixelStore&) {
  Update();
}

void MoviePlayer::Update() {
  if (!store_) return;
  MovieShared& s = *shared_;
  std::vector<std::string> errors;
  // The frame to show, taken out of the queue: it is copied once the lock is let go, so that
  // neither the decode thread nor the mixer waits on the copy.
  std::vector<uint32_t> shown;
  std::unique_lock lock(s.lock);
  errors.swap(s.errors);
  // Read under the lock: the decode thread drops only frames passed at an earlier time.
  const int64_t position = Position();
  const auto deadline = std::chrono::steady_clock::now() + kFrameWaitLimit;
  const auto frameOfWaiting = std::chrono::microseconds(std::max<int64_t>(
      static_cast<int64_t>(static_cast<double>(frameDuration_) / clock_.speed), 1));
  const int64_t lookedAt = GetNowHiPerformanceCount();
  auto due = [&](size_t i) { return s.frames[i].lapStart + s.frames[i].frame.time <= position; };
  auto givenUp = [&] {
    const double moved = static_cast<double>(GetNowHiPerformanceCount() - lookedAt) * clock_.speed;
    return std::chrono::steady_clock::now() >= deadline ||
           moved >= static_cast<double>(frameDuration_);
  };
  for (;;) {
    while (s.frames.size() >= 2 && due(1)) {
      s.spare.push_back(std::move(s.frames.front().frame.pixels));
      s.frames.pop_front();
      s.wake.notify_all();
    }
    if (!s.frames.empty() && !due(0) && !staleAfterSeek_) break;
    const bool timedOut = givenUp();
    // The front frame is the one due once the next is known to come later. After a seek the
    // picture from before it goes at once, even when the first frame found comes later.
    if (!s.frames.empty() &&
        (s.frames.size() >= 2 || s.ended || timedOut || (staleAfterSeek_ && !due(0)))) {
      staleAfterSeek_ = false;
      QueuedMovieFrame& front = s.frames.front();
      if (!shown.empty()) s.spare.push_back(std::move(shown));
      shown = std::move(front.frame.pixels);
      shownTime_ = front.frame.time;
      shownLapStart_ = front.lapStart;
      s.frames.pop_front();
      s.wake.notify_all();
      continue;
    }
    if (s.frames.empty() && (s.ended || timedOut)) break;
    s.wake.notify_all();
    s.progress.wait_until(lock,
                          std::min(deadline, std::chrono::steady_clock::now() + frameOfWaiting));
  }
  const bool ended = s.ended && s.frames.empty();
  lock.unlock();
  for (const std::string& error : errors) KitLog(kKitLogError, "movie: %s", error.c_str());
  if (!shown.empty()) {
    Show(shown);
    lock.lock();
    s.spare.push_back(std::move(shown));
    lock.unlock();
  }
  // Once the last frame's time is over, a movie played once has ended and stops at its end.
  if (clock_.playing && ended && position >= shownLapStart_ + shownTime_ + frameDuration_) {
    clock_.anchorPosition = shownLapStart_ + shownTime_ + frameDuration_;
    clock_.playing = false;
    ended_ = true;
    PublishClock();
  }
}

void MoviePlayer::Show(const std::vector<uint32_t>& frame) {
  if (frame.size() != static_cast<size_t>(frameWidth_) * frameHeight_) return;
  // Draws recorded with the frame shown until now run first; the new frame is a new picture.
  NoteStoreWrite(*store_);
  uint32_t* out = store_->pixels.data();
  if (!rightHalfAlpha_) {
    std::memcpy(out, frame.data(), frame.size() * sizeof(uint32_t));
    return;
  }
  const int half = frameWidth_ / 2;
  for (int y = 0; y < frameHeight_; ++y) {
    const uint32_t* row = frame.data() + static_cast<size_t>(y) * frameWidth_;
    uint32_t* dst = out + static_cast<size_t>(y) * pictureWidth_;
    for (int x = 0; x < pictureWidth_; ++x) {
      const uint32_t c = row[x];
      const uint32_t a = AlphaOf(row[x + half]);
      dst[x] = premultiply_ ? PackArgb(a, Div255(PixelR(c) * a), Div255(PixelG(c) * a),
                                       Div255(PixelB(c) * a))
                            : PackArgb(a, PixelR(c), PixelG(c), PixelB(c));
    }
  }
}
