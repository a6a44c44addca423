// The mixer's voice list and the commands that reach it from the main thread.
#include "kit/sound/mixer.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

struct MixerCommand {
  enum Kind { kPlay, kStop, kDelete } kind;
  MixerVoice* voice;
  uint32_t serial = 0;
  int64_t start = 0;
  LoopRule rule;
  uint32_t generation = 0;
};

struct Mixer {
  // Held while mixing; the main thread takes it only to clear everything.
  std::mutex mixLock;
  // Guards `pending` and `retired`.
  std::mutex commandLock;
  std::vector<MixerCommand> pending;
  // Voices let go of, linked through `next`, for the main thread to free.
  MixerVoice* retired = nullptr;

  // The mixer's own (under mixLock).
  std::vector<MixerCommand> taken;
  MixerVoice* playing = nullptr;
  MixerVoice* letGo = nullptr;
  float scratch[2 * kMixScratchFrames];
  float resampled[2 * kMixChunkFrames];
};

// Never destroyed: the device's thread may still pull while the program exits.
Mixer& TheMixer() {
  static Mixer* mixer = [] {
    auto* m = new Mixer;
    m->pending.reserve(256);
    m->taken.reserve(256);
    return m;
  }();
  return *mixer;
}

void Push(const MixerCommand& command) {
  Mixer& m = TheMixer();
  std::lock_guard<std::mutex> lock(m.commandLock);
  m.pending.push_back(command);
}

void LetGo(Mixer& m, MixerVoice* voice) {
  voice->next = m.letGo;
  m.letGo = voice;
}

void Unlink(Mixer& m, MixerVoice* voice) {
  for (MixerVoice** link = &m.playing; *link; link = &(*link)->next) {
    if (*link == voice) {
      *link = voice->next;
      break;
    }
  }
  voice->next = nullptr;
  voice->active = false;
}

void Apply(Mixer& m, const MixerCommand& c) {
  MixerVoice* v = c.voice;
  switch (c.kind) {
    case MixerCommand::kPlay:
      if (!v->active) {
        v->active = true;
        v->next = m.playing;
        m.playing = v;
      }
      v->Start(c.serial, c.start, c.rule, c.generation);
      v->PublishPosition();
      break;
    case MixerCommand::kStop:
      if (v->active) v->BeginStop();
      break;
    case MixerCommand::kDelete:
      v->deleting = true;
      if (v->active) {
        v->BeginStop();
      } else {
        LetGo(m, v);
      }
      break;
  }
}

// Takes the waiting commands; without `wait` only when the lock is free at once.
void TakeCommands(Mixer& m, bool wait) {
  {
    std::unique_lock<std::mutex> lock(m.commandLock, std::defer_lock);
    if (wait) {
      lock.lock();
    } else if (!lock.try_lock()) {
      return;
    }
    // Swapping keeps both buffers' capacity, so nothing is allocated here.
    m.taken.swap(m.pending);
  }
  for (const MixerCommand& c : m.taken) Apply(m, c);
  m.taken.clear();
}

void HandBackLetGo(Mixer& m, bool wait) {
  if (!m.letGo) return;
  std::unique_lock<std::mutex> lock(m.commandLock, std::defer_lock);
  if (wait) {
    lock.lock();
  } else if (!lock.try_lock()) {
    return;
  }
  while (m.letGo) {
    MixerVoice* v = m.letGo;
    m.letGo = v->next;
    v->next = m.retired;
    m.retired = v;
  }
}

void FreeList(MixerVoice* list) {
  while (list) {
    MixerVoice* next = list->next;
    delete list;
    list = next;
  }
}

}  // namespace

void MixerPlay(MixerVoice* voice, uint32_t serial, int64_t start, const LoopRule& rule,
               uint32_t generation) {
  Push({MixerCommand::kPlay, voice, serial, start, rule, generation});
}

void MixerStop(MixerVoice* voice) {
  Push({MixerCommand::kStop, voice, 0, 0, LoopRule{}, 0});
}

void MixerDelete(MixerVoice* voice) {
  Push({MixerCommand::kDelete, voice, 0, 0, LoopRule{}, 0});
}

void MixerSetGains(MixerVoice* voice, float left, float right) {
  voice->targetGains.store(PackGains(left, right), std::memory_order_relaxed);
}

void MixerFreeRetired() {
  Mixer& m = TheMixer();
  MixerVoice* list;
  {
    std::lock_guard<std::mutex> lock(m.commandLock);
    list = m.retired;
    m.retired = nullptr;
  }
  FreeList(list);
}

void MixerClear() {
  Mixer& m = TheMixer();
  std::lock_guard<std::mutex> mix(m.mixLock);
  {
    std::lock_guard<std::mutex> lock(m.commandLock);
    m.taken.swap(m.pending);
  }
  for (const MixerCommand& c : m.taken) {
    if (c.kind != MixerCommand::kDelete) continue;
    c.voice->deleting = true;
    if (!c.voice->active) LetGo(m, c.voice);
  }
  m.taken.clear();
  // Deleted voices still playing go at once; the others just stop.
  while (m.playing) {
    MixerVoice* v = m.playing;
    m.playing = v->next;
    v->next = nullptr;
    v->active = false;
    if (v->deleting) LetGo(m, v);
  }
  HandBackLetGo(m, true);
  MixerFreeRetired();
}

bool MixerMix(float* out, int frames, MixPull pull) {
  Mixer& m = TheMixer();
  const bool wait = pull != MixPull::kDevice;
  std::fill(out, out + 2 * static_cast<size_t>(std::max(frames, 0)), 0.0f);
  std::unique_lock<std::mutex> mix(m.mixLock, std::defer_lock);
  if (wait) {
    mix.lock();
  } else if (!mix.try_lock()) {
    return false;
  }
  TakeCommands(m, wait);
  for (int done = 0; done < frames;) {
    const int n = std::min(kMixChunkFrames, frames - done);
    for (MixerVoice* v = m.playing; v;) {
      MixerVoice* next = v->next;
      if (!v->MixChunk(out + 2 * done, n, m.scratch, m.resampled, pull)) {
        v->PublishPosition();
        // A sound that played to its end (not one stopped) tells the main thread so.
        if (!v->Stopping()) v->endedSerial.store(v->Serial(), std::memory_order_release);
        Unlink(m, v);
        if (v->deleting) LetGo(m, v);
      }
      v = next;
    }
    done += n;
  }
  for (MixerVoice* v = m.playing; v; v = v->next) v->PublishPosition();
  for (int i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
  HandBackLetGo(m, wait);
  return true;
}
