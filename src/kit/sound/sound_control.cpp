// Playing, stopping, volume, pan, loop points and times of a loaded sound.
#include <algorithm>
#include <cmath>

#include "kit/sound.h"
#include "kit/sound/mixer.h"
#include "kit/sound/sound_output.h"
#include "kit/sound/sound_store.h"
#include "kit/sound/sound_stream.h"
#include "kit/system.h"
#include "kit/system/call_log.h"

namespace {

KitSound* Pumped(int handle) {
  SoundOutputPump();
  return FindKitSound(handle);
}

// Power proportional to volume / 255, so the amplitude goes with its square root; a pan below
// 0 lowers the right side, above 0 the left.
void PushGains(KitSound& s) {
  const float amplitude = std::sqrt(static_cast<float>(s.volume) / 255.0f);
  float left = amplitude, right = amplitude;
  if (s.pan < 0) right *= 1.0f + static_cast<float>(s.pan) / 255.0f;
  if (s.pan > 0) left *= 1.0f - static_cast<float>(s.pan) / 255.0f;
  MixerSetGains(s.voice, left, right);
}

// True while the mixer has not reported the end of the current play.
bool StillPlaying(KitSound& s) {
  if (s.playing && s.voice->endedSerial.load(std::memory_order_acquire) == s.playSerial) {
    s.playing = false;
  }
  return s.playing;
}

int64_t CurrentPosition(const KitSound& s) {
  // Until the mixer has taken up the latest play, that play's start is where it is.
  if (s.voice->positionSerial.load(std::memory_order_acquire) != s.playSerial) return s.playStart;
  return s.voice->position.load(std::memory_order_relaxed);
}

int64_t Milliseconds(const KitSound& s, int64_t frames) {
  return frames * 1000 / s.rate;
}

void LoopWholeSound(KitSound& s) {
  s.loopStart = 0;
  s.loopEnd = s.totalFrames;
}

}  // namespace

int PlaySoundMem(int handle, int playType, int topPositionFlag) {
  KitLogCall(KitCall::PlaySoundMem, {double(handle), double(playType), double(topPositionFlag)});
  KitSound* s = Pumped(handle);
  if (!s || (playType != DX_PLAYTYPE_BACK && playType != DX_PLAYTYPE_LOOP)) return -1;
  int64_t start = 0;
  if (!topPositionFlag) {
    start = CurrentPosition(*s);
    if (start >= s->totalFrames) start = 0;
  }
  LoopRule rule;
  rule.loop = playType == DX_PLAYTYPE_LOOP;
  rule.start = s->loopStart;
  rule.end = s->loopEnd;
  rule.total = s->totalFrames;
  // Serial 0 is never a play's, so a fresh voice reports nothing as ended.
  if (++s->playSerial == 0) s->playSerial = 1;
  s->playing = true;
  s->playStart = start;
  // A stream is asked for the play first, so its blocks are on the way when the mixer starts.
  if (s->stream) RequestSoundStream(s->stream, s->playSerial, start, rule);
  MixerPlay(s->voice, s->playSerial, start, rule, s->playSerial);
  return 0;
}

int StopSoundMem(int handle) {
  KitLogCall(KitCall::StopSoundMem, {double(handle)});
  KitSound* s = Pumped(handle);
  if (!s) return -1;
  s->playing = false;
  MixerStop(s->voice);
  return 0;
}

int CheckSoundMem(int handle) {
  KitLogCall(KitCall::CheckSoundMem, {double(handle)});
  KitSound* s = Pumped(handle);
  if (!s) return -1;
  return StillPlaying(*s) ? 1 : 0;
}

int ChangeVolumeSoundMem(int volume, int handle) {
  KitLogCall(KitCall::ChangeVolumeSoundMem, {double(volume), double(handle)});
  KitSound* s = Pumped(handle);
  if (!s) return -1;
  s->volume = std::clamp(volume, 0, 255);
  PushGains(*s);
  return 0;
}

int ChangePanSoundMem(int pan, int handle) {
  KitLogCall(KitCall::ChangePanSoundMem, {double(pan), double(handle)});
  KitSound* s = Pumped(handle);
  if (!s) return -1;
  s->pan = std::clamp(pan, -255, 255);
  PushGains(*s);
  return 0;
}

int SetLoopAreaSamplePosSoundMem(int64_t loopStart, int64_t loopEnd, int handle) {
  KitLogCall(KitCall::SetLoopAreaSamplePosSoundMem,
             {double(loopStart), double(loopEnd), double(handle)});
  KitSound* s = Pumped(handle);
  if (!s) return -1;
  if (loopStart < 0 || loopEnd <= loopStart || loopEnd > s->totalFrames) {
    KitLog(kKitLogError,
           "sound: the loop area %lld..%lld does not fit a sound of %lld samples; the whole "
           "sound loops",
           static_cast<long long>(loopStart), static_cast<long long>(loopEnd),
           static_cast<long long>(s->totalFrames));
    LoopWholeSound(*s);
    return -1;
  }
  s->loopStart = loopStart;
  s->loopEnd = loopEnd;
  return 0;
}

int SetLoopSamplePosSoundMem(int64_t loopStart, int handle) {
  KitLogCall(KitCall::SetLoopSamplePosSoundMem, {double(loopStart), double(handle)});
  KitSound* s = Pumped(handle);
  if (!s) return -1;
  if (loopStart < 0 || loopStart >= s->totalFrames) {
    KitLog(kKitLogError,
           "sound: the loop start %lld is not inside a sound of %lld samples; the whole sound "
           "loops",
           static_cast<long long>(loopStart), static_cast<long long>(s->totalFrames));
    LoopWholeSound(*s);
    return -1;
  }
  s->loopStart = loopStart;
  s->loopEnd = s->totalFrames;
  return 0;
}

int64_t GetSoundTotalTime(int handle) {
  KitSound* s = Pumped(handle);
  return s ? Milliseconds(*s, s->totalFrames) : -1;
}

int64_t GetSoundCurrentTime(int handle) {
  KitSound* s = Pumped(handle);
  return s ? Milliseconds(*s, CurrentPosition(*s)) : -1;
}
