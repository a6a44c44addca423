// A movie's audio as a mixer voice source: it reads the ring the decode thread fills. The movie's
// clock is the kit clock, so the voice never holds the picture back: a ring that runs dry plays
// silence until the thread catches up, and the thread cuts away the sound that came too late.
#include <algorithm>
#include <chrono>

#include "kit/movie/movie_shared.h"

namespace {

// A test's mix gives up after this long and plays silence, so a stuck decoder cannot hang it.
constexpr auto kMixWaitLimit = std::chrono::seconds(2);

class MovieAudioSource : public VoiceSource {
 public:
  explicit MovieAudioSource(std::shared_ptr<MovieShared> shared) : shared_(std::move(shared)) {}

  void Restart(int64_t, const LoopRule&, uint32_t) override {}

  // Always ready: what the ring lacks plays as silence. Only a test's mix waits, and only while
  // the thread decodes towards it: a thread stopped by its full queue of frames waits for the
  // main thread, which may be the one mixing.
  bool Ready(int64_t frames, MixPull pull) override {
    if (pull != MixPull::kTest) return true;
    MovieShared& s = *shared_;
    const size_t need = static_cast<size_t>(std::max<int64_t>(frames, 0)) * 2;
    std::unique_lock lock(s.lock);
    auto enough = [&] { return s.audio.size() >= need || s.ended || s.quit; };
    if (enough()) return true;
    s.audioWanted = need;
    s.audioStalled = false;
    s.wake.notify_all();
    s.progress.wait_for(lock, kMixWaitLimit, [&] { return enough() || s.audioStalled; });
    s.audioWanted = 0;
    return true;
  }

  int64_t Read(float* stereo, int64_t frames, bool* ended) override {
    MovieShared& s = *shared_;
    std::lock_guard lock(s.lock);
    const int64_t have = static_cast<int64_t>(s.audio.size() / 2);
    const int64_t n = std::min(frames, have);
    std::copy_n(s.audio.begin(), n * 2, stereo);
    s.audio.erase(s.audio.begin(), s.audio.begin() + n * 2);
    s.wake.notify_all();
    if (n < frames) {
      if (s.ended) {
        *ended = true;
        return n;
      }
      std::fill(stereo + n * 2, stereo + frames * 2, 0.0f);
    }
    return frames;
  }

 private:
  std::shared_ptr<MovieShared> shared_;
};

}  // namespace

std::unique_ptr<VoiceSource> MakeMovieAudioSource(std::shared_ptr<MovieShared> shared) {
  return std::make_unique<MovieAudioSource>(std::move(shared));
}
