// Inside the kit: what a movie's player, its decode thread and its mixer voice share, under one
// lock. The thread decodes ahead; the player takes frames; the voice takes audio.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "kit/movie/movie_decoder.h"
#include "kit/sound/mixer_voice.h"

// Where play stands: the play position (movie microseconds, counting every lap) at
// `anchorClock` (kit clock microseconds), moving on at `speed` while playing.
struct MovieClock {
  int64_t anchorPosition = 0;
  int64_t anchorClock = 0;
  double speed = 1.0;
  bool playing = false;

  int64_t PositionAt(int64_t now) const;
};

struct QueuedMovieFrame {
  MovieVideoFrame frame;
  int64_t lapStart = 0;  // movie microseconds at which the frame's lap begins
};

struct MovieShared {
  std::mutex lock;
  // The decode thread sleeps on `wake`; the player and the voice wait for it on `progress`.
  std::condition_variable wake;
  std::condition_variable progress;

  std::unique_ptr<MovieDecoder> decoder;
  // The player's clock, so that the thread lets go of frames whose time is over and of sound
  // that comes too late, whether or not the picture is looked at.
  MovieClock clock;
  bool hasAudio = false;
  int64_t frameDuration = 0;
  // Frames decoded ahead, in time order, and pixel buffers to use again.
  std::deque<QueuedMovieFrame> frames;
  std::vector<std::vector<uint32_t>> spare;
  // Interleaved stereo at the mixer's rate.
  std::deque<float> audio;
  // Floats of audio a waiting mix asks for (0: nobody waits), and whether the thread has
  // stopped short of them (its queue of frames full, or held by a test).
  size_t audioWanted = 0;
  bool audioStalled = false;
  // Set when the file has ended and no lap follows; cleared by a seek.
  bool ended = false;
  bool loop = false;
  // The lap the thread decodes now, and the last frame time it queued in it (-1: none yet).
  int64_t lapStart = 0;
  int64_t lapLastTime = -1;
  // A seek asked of the thread; frames before seekFloor are only kept as the one due there.
  bool seekWanted = false;
  int64_t seekTarget = 0;
  int64_t seekFloor = 0;
  // Bumped by every seek so the thread drops what it decoded before it.
  uint32_t generation = 0;
  int audioRate = kMixRate;
  bool quit = false;
  std::vector<std::string> errors;
  std::thread thread;
};

// The mixer's source for a movie's audio.
std::unique_ptr<VoiceSource> MakeMovieAudioSource(std::shared_ptr<MovieShared> shared);
// The decode thread's body.
void RunMovieDecodeThread(MovieShared& shared);
// For tests: every movie's decode thread decodes nothing while held, as one far behind.
void HoldMovieDecodeThreads(bool hold);
