// The kit's decode thread: keeps every stream's ring filled ahead of the mixer, one block at a
// time, taking the streams in turn.
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "kit/sound/sound_stream.h"

namespace {

struct DecodeThread {
  std::mutex lock;
  // Signalled after each block, for a stream waiting to leave.
  std::condition_variable blockDone;
  std::vector<SoundStream*> streams;
  size_t next = 0;
  SoundStream* busy = nullptr;
  // The stream served last and how many blocks in a row it had.
  SoundStream* last = nullptr;
  int run = 0;
  bool quit = false;
  std::thread thread;
  std::vector<std::string> damage;
};

// Bumped whenever there may be work; the thread sleeps on it.
std::atomic<uint32_t> g_wake{0};

// Never destroyed: streams may outlive static destruction order.
DecodeThread& TheThread() {
  static DecodeThread* thread = new DecodeThread;
  return *thread;
}

// The stream just served keeps the thread while it has room, up to a ring's worth of blocks:
// one decoder's state stays in the cache, as when a file is decoded straight through. Then the
// streams are taken in turn.
SoundStream* PickStream(DecodeThread& t) {
  if (t.last && t.run < kStreamBlocks && t.last->TakeRequestAndCheckWork()) {
    ++t.run;
    return t.last;
  }
  t.run = 1;
  const size_t count = t.streams.size();
  for (size_t k = 0; k < count; ++k) {
    const size_t i = (t.next + k) % count;
    if (t.streams[i]->TakeRequestAndCheckWork()) {
      t.next = (i + 1) % count;
      return t.last = t.streams[i];
    }
  }
  return t.last = nullptr;
}

void Run(DecodeThread& t) {
  std::unique_lock<std::mutex> lock(t.lock);
  while (!t.quit) {
    // Read before looking for work, so that a wake after the look is never missed.
    const uint32_t seen = g_wake.load(std::memory_order_acquire);
    SoundStream* stream = PickStream(t);
    if (!stream) {
      lock.unlock();
      g_wake.wait(seen, std::memory_order_acquire);
      lock.lock();
      continue;
    }
    t.busy = stream;
    lock.unlock();
    std::string damage;
    stream->ProduceBlock(damage);
    lock.lock();
    t.busy = nullptr;
    if (!damage.empty()) t.damage.push_back("\"" + stream->Name() + "\" ends early: " + damage);
    t.blockDone.notify_all();
  }
}

}  // namespace

void WakeSoundDecodeThread() {
  g_wake.fetch_add(1, std::memory_order_release);
  g_wake.notify_one();
}

void AddSoundStream(SoundStream* stream) {
  DecodeThread& t = TheThread();
  std::lock_guard<std::mutex> lock(t.lock);
  t.streams.push_back(stream);
  if (!t.thread.joinable()) {
    t.quit = false;
    t.thread = std::thread(Run, std::ref(t));
  }
}

void RemoveSoundStream(SoundStream* stream) {
  DecodeThread& t = TheThread();
  std::unique_lock<std::mutex> lock(t.lock);
  t.blockDone.wait(lock, [&] { return t.busy != stream; });
  if (t.last == stream) t.last = nullptr;
  for (size_t i = 0; i < t.streams.size(); ++i) {
    if (t.streams[i] == stream) {
      t.streams.erase(t.streams.begin() + static_cast<std::ptrdiff_t>(i));
      if (t.next > i) --t.next;
      break;
    }
  }
  if (t.next >= t.streams.size()) t.next = 0;
}

void RequestSoundStream(SoundStream* stream, uint32_t generation, int64_t start,
                        const LoopRule& rule) {
  {
    std::lock_guard<std::mutex> lock(TheThread().lock);
    stream->request = {generation, start, rule};
  }
  WakeSoundDecodeThread();
}

void StopSoundDecodeThread() {
  DecodeThread& t = TheThread();
  {
    std::lock_guard<std::mutex> lock(t.lock);
    if (!t.thread.joinable() || !t.streams.empty()) return;
    t.quit = true;
  }
  WakeSoundDecodeThread();
  t.thread.join();
}

std::vector<std::string> TakeSoundStreamDamage() {
  DecodeThread& t = TheThread();
  std::lock_guard<std::mutex> lock(t.lock);
  std::vector<std::string> damage;
  damage.swap(t.damage);
  return damage;
}
