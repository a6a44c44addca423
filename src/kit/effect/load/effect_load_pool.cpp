// The loader threads of the effect runtime.
#include "kit/effect/load/effect_load_pool.h"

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

bool EffectLoadPool::StartThreads() {
  const int wanted = ThreadsWanted();
  while (static_cast<int>(threads_.size()) < wanted) {
    try {
      threads_.emplace_back([this] { Work(); });
    } catch (const std::system_error&) {
      break;
    }
  }
  return !threads_.empty();
}

void EffectLoadPool::Add(std::shared_ptr<EffectTextureJob> job) {
  {
    std::lock_guard lock(mutex_);
    if (StartThreads()) {
      waiting_.push_back(std::move(job));
      wake_.notify_one();
      return;
    }
  }
  job->Run();
}

void EffectLoadPool::Free(std::shared_ptr<const void> memory) {
  if (!memory) return;
  {
    std::lock_guard lock(mutex_);
    if (!threads_.empty()) {
      freeing_.push_back(std::move(memory));
      wake_.notify_one();
      return;
    }
  }
  memory.reset();
}

size_t EffectLoadPool::Freed() {
  std::lock_guard lock(mutex_);
  return freed_;
}

void EffectLoadPool::WaitUntilIdle() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return waiting_.empty() && running_ == 0 && freeing_.empty(); });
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
    wake_.wait(lock,
               [this] { return quit_ || !freeing_.empty() || (!held_ && !waiting_.empty()); });
    if (quit_) return;
    if (!freeing_.empty()) {
      std::shared_ptr<const void> memory = std::move(freeing_.front());
      freeing_.pop_front();
      ++running_;
      lock.unlock();
      memory.reset();
      lock.lock();
      --running_;
      ++freed_;
    } else {
      std::shared_ptr<EffectTextureJob> job = std::move(waiting_.front());
      waiting_.pop_front();
      ++running_;
      lock.unlock();
      job->Run();
      // A job no effect wants any more goes here, with what it decoded.
      job.reset();
      lock.lock();
      --running_;
    }
    if (waiting_.empty() && running_ == 0 && freeing_.empty()) idle_.notify_all();
  }
}
