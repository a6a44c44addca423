// The three ways the mixer's output is pulled: the device, the kit clock, a test.
#include "kit/sound/sound_output.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <string>

#include "kit/sound/mixer.h"
#include "kit/sound/sound_stream.h"
#include "kit/system.h"

namespace {

enum class Output { kClock, kDevice, kManual };

struct OutputState {
  std::atomic<Output> mode{Output::kClock};
  bool deviceOpen = false;
  bool manual = false;
  // The kit clock's pull: output frames mixed since `baseMicroseconds`.
  bool clockStarted = false;
  int64_t baseMicroseconds = 0;
  int64_t mixedFrames = 0;
};

OutputState& State() {
  static OutputState state;
  return state;
}

void UpdateMode() {
  OutputState& s = State();
  const Output mode = s.manual ? Output::kManual : s.deviceOpen ? Output::kDevice : Output::kClock;
  if (mode == Output::kClock && s.mode.load() != Output::kClock) s.clockStarted = false;
  s.mode.store(mode);
}

// Behind the clock by more than this, the mixer drops the rest rather than catch up.
constexpr int64_t kMaxClockLagFrames = kMixRate;
constexpr int kClockPieceFrames = 1024;

void MixToClock(OutputState& s) {
  const int64_t now = GetNowHiPerformanceCount();
  const int64_t due = s.clockStarted ? (now - s.baseMicroseconds) * kMixRate / 1000000 : -1;
  // The first pull, or a clock that went back, starts counting anew.
  if (due < s.mixedFrames) {
    s.clockStarted = true;
    s.baseMicroseconds = now;
    s.mixedFrames = 0;
    return;
  }
  s.mixedFrames = std::max(s.mixedFrames, due - kMaxClockLagFrames);
  static float discarded[2 * kClockPieceFrames];
  while (s.mixedFrames < due) {
    const int n = static_cast<int>(std::min<int64_t>(kClockPieceFrames, due - s.mixedFrames));
    MixerMix(discarded, n, MixPull::kClock);
    s.mixedFrames += n;
  }
}

}  // namespace

void KitSoundStartOutput(bool headless) {
  OutputState& s = State();
  if (!headless && !s.deviceOpen) s.deviceOpen = OpenSdlAudioOutput();
  UpdateMode();
}

void KitSoundEndOutput() {
  OutputState& s = State();
  if (s.deviceOpen) CloseSdlAudioOutput();
  s.deviceOpen = false;
  UpdateMode();
}

bool SoundOutputHasDevice() {
  return State().mode.load() == Output::kDevice;
}

void SoundOutputPump() {
  OutputState& s = State();
  if (s.mode.load() == Output::kClock) MixToClock(s);
  MixerFreeRetired();
  for (const std::string& damage : TakeSoundStreamDamage()) {
    KitLog(kKitLogError, "sound: %s", damage.c_str());
  }
}

bool SoundOutputDeviceMix(float* out, int frames) {
  if (State().mode.load(std::memory_order_relaxed) != Output::kDevice) return false;
  return MixerMix(out, frames, MixPull::kDevice);
}

void SoundOutputSetManual(bool manual) {
  State().manual = manual;
  UpdateMode();
}

bool SoundOutputManualMix(float* out, int frames) {
  if (State().mode.load() != Output::kManual) return false;
  MixerMix(out, frames, MixPull::kTest);
  SoundOutputPump();
  return true;
}
