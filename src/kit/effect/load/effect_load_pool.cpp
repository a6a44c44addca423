// The loader threads of the effect runtime.
#include "kit/effect/load/effect_load_pool.h"

#include <algorithm>
#include <system_error>

#include "kit/effect/load/effect_texture_job.h"

namespace {

// Two threads decode two textures at once, three where the machine has the cores to spare beside
// the frame's thread and the sound's.
int ThreadsWanted() {
  const unsigned cores = std::thread::hardware_concurrency();
  return cores >= 4 ? 3 : 2;
}

}  // namespace

EffectLoadPool::~EffectLoadPool() {
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
  }
  wake_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void EffectLoadPool::Add(std::shared_ptr<EffectTextureJob> job) {
  {
    std::lock_guard lock(mutex_);
    waiting_.push_back(job);
    const int wanted = ThreadsWanted();
    while (static_cast<int>(threads_.size()) < wanted) {
      try {
        threads_.emplace_back([this] { Work(); });
      } catch (const std::system_error&) {
        break;
      }
    }
    if (!threads_.empty()) {
      wake_.notify_one();
      return;
    }
    waiting_.pop_back();
  }
  job->Run();
}

void EffectLoadPool::WaitUntilIdle() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return waiting_.empty() && running_.empty(); });
}

void EffectLoadPool::Hold(bool held) {
  {
    std::lock_guard lock(mutex_);
    held_ = held;
  }
  wake_.notify_all();
}

void EffectLoadPool::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return quit_ || (!held_ && !waiting_.empty()); });
    if (quit_) return;
    std::shared_ptr<EffectTextureJob> job = std::move(waiting_.front());
    waiting_.pop_front();
    running_.push_back(job);
    lock.unlock();
    job->Run();
    lock.lock();
    running_.erase(std::find(running_.begin(), running_.end(), job));
    if (waiting_.empty() && running_.empty()) idle_.notify_all();
  }
}
