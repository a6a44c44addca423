// A movie's decode thread: keeps a few frames and half a second of audio ready ahead of the
// player, carries out seeks, and starts the next lap of a looping movie at the file's end. It
// follows the player's clock on its own, so nothing it waits for depends on the main thread.
#include <algorithm>
#include <atomic>
#include <chrono>

#include "kit/movie/movie_shared.h"
#include "kit/system.h"

namespace {

std::atomic<bool> g_heldByTest{false};

// Frames kept ready ahead of the picture.
constexpr size_t kFramesAhead = 6;
// While a mix waits for audio, frames may pile up beyond that, to this many bytes at most.
constexpr size_t kMaxQueuedBytes = size_t{64} << 20;
// Audio kept ready ahead of the mixer, and the most kept when nobody takes it (oldest dropped).
constexpr size_t kAudioAhead = kMixRate / 2 * 2;
constexpr size_t kAudioLimit = kMixRate * 4 * 2;
// How far before its target a seek that landed late starts again first (microseconds).
constexpr int64_t kFirstSeekBackoff = 500000;
// Sound decoded later than its time by more than this (microseconds) is cut away to where play
// stands: a decoder that fell behind leaves a gap of silence, never sound late to its picture.
constexpr int64_t kLateSoundLimit = 100000;

size_t MaxQueuedFrames(size_t frameBytes) {
  return std::max(kFramesAhead, kMaxQueuedBytes / std::max<size_t>(frameBytes, 1));
}

// Audio stamped before the floor (the target of a seek, or the time it comes too late for) is
// cut away.
void QueueAudio(MovieShared& s, std::vector<float>& audio, int64_t time, int64_t position) {
  const int64_t floor = std::max(s.seekFloor, position - kLateSoundLimit - s.lapStart);
  size_t skip = 0;
  if (time >= 0 && time < floor) {
    const int64_t frames = (floor - time) * s.audioRate / 1000000;
    skip = std::min(audio.size(), static_cast<size_t>(frames) * 2);
  }
  s.audio.insert(s.audio.end(), audio.begin() + static_cast<std::ptrdiff_t>(skip), audio.end());
  if (s.audio.size() > kAudioLimit) {
    s.audio.erase(s.audio.begin(), s.audio.end() - static_cast<std::ptrdiff_t>(kAudioLimit));
  }
}

void QueueFrame(MovieShared& s, MovieVideoFrame& frame) {
  // Before the seek floor only the latest frame matters: it is the one due at the floor.
  if (!s.frames.empty() && frame.time <= s.seekFloor) {
    QueuedMovieFrame& last = s.frames.back();
    if (last.lapStart == s.lapStart && last.frame.time <= s.seekFloor) {
      std::swap(last.frame, frame);
      return;
    }
  }
  QueuedMovieFrame queued;
  std::swap(queued.frame, frame);
  queued.lapStart = s.lapStart;
  s.lapLastTime = std::max(s.lapLastTime, queued.frame.time);
  s.frames.push_back(std::move(queued));
}

// The frames before the one due at `position` are never shown: they make room for more.
void DropFramesPassed(MovieShared& s, int64_t position) {
  while (s.frames.size() >= 2 && s.frames[1].lapStart + s.frames[1].frame.time <= position) {
    s.spare.push_back(std::move(s.frames.front().frame.pixels));
    s.frames.pop_front();
  }
}

}  // namespace

void HoldMovieDecodeThreads(bool hold) {
  g_heldByTest.store(hold);
}

void RunMovieDecodeThread(MovieShared& s) {
  std::unique_lock lock(s.lock);
  MovieVideoFrame video;
  std::vector<float> audio;
  // The seek being carried out: where it went last, and how much further back it goes next.
  int64_t seekAttempt = 0;
  int64_t seekBackoff = 0;
  bool checkSeek = false;
  // The lap began at a seek into the movie rather than at its start: finding no frame there says
  // nothing of the rest of the movie.
  bool lapFromSeek = false;
  const size_t frameBytes =
      static_cast<size_t>(s.decoder->Width()) * s.decoder->Height() * sizeof(uint32_t);
  while (!s.quit) {
    if (s.seekWanted) {
      s.seekWanted = false;
      seekAttempt = s.seekTarget;
      seekBackoff = kFirstSeekBackoff;
      checkSeek = true;
      lapFromSeek = seekAttempt > 0;
      lock.unlock();
      s.decoder->Seek(seekAttempt);
      lock.lock();
      continue;
    }
    const int64_t position = s.clock.PositionAt(GetNowHiPerformanceCount());
    DropFramesPassed(s, position);
    const bool held = g_heldByTest.load();
    const bool wantVideo = !held && !s.ended && s.frames.size() < kFramesAhead;
    const bool wantAudio = !held && s.hasAudio && !s.ended &&
                           s.audio.size() < std::max(kAudioAhead, s.audioWanted) &&
                           s.frames.size() < MaxQueuedFrames(frameBytes);
    if (!wantVideo && !wantAudio) {
      // A mix waiting for audio this thread cannot decode now must not wait on.
      if (s.audio.size() < s.audioWanted && !s.audioStalled) {
        s.audioStalled = true;
        s.progress.notify_all();
      }
      // A test's hold ends without a word to the thread.
      if (held) {
        s.wake.wait_for(lock, std::chrono::milliseconds(2));
      } else {
        s.wake.wait(lock);
      }
      continue;
    }
    const uint32_t generation = s.generation;
    s.decoder->SetAudioOutputRate(s.audioRate);
    if (video.pixels.empty() && !s.spare.empty()) {
      video.pixels = std::move(s.spare.back());
      s.spare.pop_back();
    }
    lock.unlock();
    int64_t audioTime = -1;
    const MovieDecoder::Step step = s.decoder->Next(video, audio, audioTime);
    std::string error = s.decoder->TakeError();
    lock.lock();
    if (!error.empty()) s.errors.push_back(std::move(error));
    if (generation != s.generation) continue;  // a seek came meanwhile
    switch (step) {
      case MovieDecoder::Step::kVideo:
        // Some containers land after the time asked for (Ogg pages): the seek starts again
        // further back, as far as the movie's start, until the frame due there comes out.
        if (checkSeek && video.time > s.seekFloor && seekAttempt > 0) {
          seekAttempt = std::max<int64_t>(seekAttempt - seekBackoff, 0);
          seekBackoff *= 2;
          lock.unlock();
          s.decoder->Seek(seekAttempt);
          lock.lock();
          continue;
        }
        checkSeek = false;
        QueueFrame(s, video);
        break;
      case MovieDecoder::Step::kAudio:
        QueueAudio(s, audio, audioTime, s.clock.PositionAt(GetNowHiPerformanceCount()));
        break;
      case MovieDecoder::Step::kNothing:
        continue;
      case MovieDecoder::Step::kEnd:
        // A lap without a single frame would loop forever without showing anything: it ends,
        // unless it began at a seek; then the next lap starts from the top where play stands.
        if (s.loop && (s.lapLastTime >= 0 || lapFromSeek)) {
          s.lapStart = s.lapLastTime >= 0 ? s.lapStart + s.lapLastTime + s.frameDuration
                                          : std::max<int64_t>(s.seekTarget, 0);
          s.lapLastTime = -1;
          lapFromSeek = false;
          s.seekFloor = -1;
          lock.unlock();
          s.decoder->Seek(0);
          lock.lock();
        } else {
          s.ended = true;
        }
        break;
    }
    s.progress.notify_all();
  }
}
