// The loader threads of the effect runtime, and the memory their loads are charged.
#include "kit/effect/load/effect_load_pool.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <utility>

#include "kit/effect/load/effect_texture_job.h"

// Shared by the pool and the charges, which may outlive it.
struct EffectLoadMemory {
  static constexpr size_t kBacklog = 8;

  std::mutex mutex;
  std::condition_variable wake, idle;
  int64_t finalMost = 0, nowMost = 0;
  // What the charges come to: their final parts, and all they hold now.
  int64_t finals = 0, now = 0;
  std::deque<std::shared_ptr<EffectTextureJob>> waiting;
  std::deque<std::shared_ptr<const void>> freeing;
  int running = 0;  // jobs run and memory let go of now
  size_t freed = 0;
  bool quit = false;
  bool held = false;

  bool Fits(int64_t finalBytes, int64_t mostBytes) const {
    return finals + finalBytes <= finalMost && now + mostBytes <= nowMost;
  }
  // A job no effect wants any more is dropped unstarted; one that fits may start.
  bool Startable(const EffectTextureJob& job) const {
    return job.cancelled.load(std::memory_order_relaxed) || Fits(job.finalBytes, job.mostBytes);
  }
  // The job to start, charged: the oldest that fits, or the newest once more than kBacklog wait
  // (loads coming faster than the threads make them, where the oldest are the likeliest to be
  // released before they are in, and taken first none would ever be). Jobs no effect wants any
  // more are dropped on the way, into `dropped`, to be freed outside the lock.
  std::shared_ptr<EffectTextureJob> TakeStartable(
      std::vector<std::shared_ptr<EffectTextureJob>>& dropped) {
    for (auto it = waiting.begin(); it != waiting.end();) {
      if ((*it)->cancelled.load(std::memory_order_relaxed)) {
        dropped.push_back(std::move(*it));
        it = waiting.erase(it);
      } else {
        ++it;
      }
    }
    const size_t count = waiting.size();
    const bool newest = count > kBacklog;
    for (size_t k = 0; k < count; ++k) {
      const size_t i = newest ? count - 1 - k : k;
      if (!Fits(waiting[i]->finalBytes, waiting[i]->mostBytes)) continue;
      std::shared_ptr<EffectTextureJob> job = std::move(waiting[i]);
      waiting.erase(waiting.begin() + static_cast<std::ptrdiff_t>(i));
      finals += job->finalBytes;
      now += job->mostBytes;
      return job;
    }
    return nullptr;
  }
  bool Idle() const {
    if (running > 0 || !freeing.empty()) return false;
    if (held) return true;
    for (const auto& job : waiting)
      if (Startable(*job)) return false;
    return true;
  }
  void NotifyIfIdle() {
    if (Idle()) idle.notify_all();
  }
};

namespace {

// Two threads decode two textures at once, three where the machine has the cores to spare beside
// the frame's thread and the sound's.
int ThreadsWanted() {
  const unsigned cores = std::thread::hardware_concurrency();
  return cores >= 4 ? 3 : 2;
}

}  // namespace

EffectLoadCharge::EffectLoadCharge(EffectLoadCharge&& other) noexcept
    : memory_(std::move(other.memory_)),
      final_(std::exchange(other.final_, 0)),
      now_(std::exchange(other.now_, 0)) {}

EffectLoadCharge& EffectLoadCharge::operator=(EffectLoadCharge&& other) noexcept {
  if (this != &other) {
    Keep(0);
    memory_ = std::move(other.memory_);
    final_ = std::exchange(other.final_, 0);
    now_ = std::exchange(other.now_, 0);
  }
  return *this;
}

void EffectLoadCharge::Keep(int64_t bytes) {
  if (!memory_) return;
  {
    std::lock_guard lock(memory_->mutex);
    memory_->finals += bytes - final_;
    memory_->now += bytes - now_;
  }
  final_ = now_ = bytes;
  // Loads waiting for memory may start now.
  memory_->wake.notify_all();
  if (bytes == 0) memory_.reset();
}

EffectLoadPool::EffectLoadPool(int64_t finalMost, int64_t nowMost)
    : memory_(std::make_shared<EffectLoadMemory>()) {
  memory_->finalMost = finalMost;
  memory_->nowMost = nowMost;
}

EffectLoadPool::~EffectLoadPool() {
  EffectLoadMemory& m = *memory_;
  {
    std::lock_guard lock(m.mutex);
    m.quit = true;
  }
  m.wake.notify_all();
  for (std::thread& thread : threads_) thread.join();
  // What is left (no thread ran) goes here, outside the lock its charges take.
  std::deque<std::shared_ptr<EffectTextureJob>> waiting;
  std::deque<std::shared_ptr<const void>> freeing;
  std::lock_guard lock(m.mutex);
  waiting.swap(m.waiting);
  freeing.swap(m.freeing);
}

void EffectLoadPool::Bind(EffectLoadCharge* charge, int64_t finalBytes, int64_t mostBytes) {
  *charge = EffectLoadCharge();
  charge->memory_ = memory_;
  charge->final_ = finalBytes;
  charge->now_ = mostBytes;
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
  EffectLoadMemory& m = *memory_;
  {
    std::lock_guard lock(m.mutex);
    if (StartThreads()) {
      m.waiting.push_back(std::move(job));
      m.wake.notify_all();
      return;
    }
    // No thread: it runs now, charged whatever the room.
    m.finals += job->finalBytes;
    m.now += job->mostBytes;
  }
  Bind(&job->charge, job->finalBytes, job->mostBytes);
  job->Run();
}

bool EffectLoadPool::TryCharge(int64_t finalBytes, int64_t mostBytes, EffectLoadCharge* charge) {
  EffectLoadMemory& m = *memory_;
  {
    std::lock_guard lock(m.mutex);
    if (!m.Fits(finalBytes, mostBytes)) return false;
    m.finals += finalBytes;
    m.now += mostBytes;
  }
  Bind(charge, finalBytes, mostBytes);
  return true;
}

void EffectLoadPool::Free(std::shared_ptr<const void> memory) {
  if (!memory) return;
  EffectLoadMemory& m = *memory_;
  {
    std::lock_guard lock(m.mutex);
    if (!threads_.empty()) {
      m.freeing.push_back(std::move(memory));
      m.wake.notify_one();
      return;
    }
  }
  memory.reset();
}

size_t EffectLoadPool::Freed() {
  std::lock_guard lock(memory_->mutex);
  return memory_->freed;
}

int64_t EffectLoadPool::Charged() {
  std::lock_guard lock(memory_->mutex);
  return memory_->now;
}

int64_t EffectLoadPool::FinalMost() {
  std::lock_guard lock(memory_->mutex);
  return memory_->finalMost;
}

void EffectLoadPool::SetMost(int64_t finalMost, int64_t nowMost) {
  std::lock_guard lock(memory_->mutex);
  memory_->finalMost = finalMost;
  memory_->nowMost = nowMost;
}

void EffectLoadPool::WaitUntilIdle() {
  EffectLoadMemory& m = *memory_;
  std::unique_lock lock(m.mutex);
  m.idle.wait(lock, [&m] { return m.Idle(); });
}

void EffectLoadPool::Hold(bool held) {
  EffectLoadMemory& m = *memory_;
  {
    std::lock_guard lock(m.mutex);
    m.held = held;
    m.NotifyIfIdle();
  }
  m.wake.notify_all();
}

void EffectLoadPool::Work() {
  EffectLoadMemory& m = *memory_;
  std::unique_lock lock(m.mutex);
  for (;;) {
    // Memory is let go of first, the last of it before the threads end.
    if (!m.freeing.empty()) {
      std::shared_ptr<const void> memory = std::move(m.freeing.front());
      m.freeing.pop_front();
      ++m.running;
      lock.unlock();
      memory.reset();
      lock.lock();
      --m.running;
      ++m.freed;
      m.NotifyIfIdle();
      continue;
    }
    if (m.quit) return;
    std::vector<std::shared_ptr<EffectTextureJob>> dropped;
    std::shared_ptr<EffectTextureJob> job = m.held ? nullptr : m.TakeStartable(dropped);
    if (!job && dropped.empty()) {
      m.NotifyIfIdle();
      m.wake.wait(lock);
      continue;
    }
    ++m.running;
    lock.unlock();
    dropped.clear();
    if (job) {
      Bind(&job->charge, job->finalBytes, job->mostBytes);
      job->Run();
      // A job no effect wants any more goes here, with what it decoded and its charge.
      job.reset();
    }
    lock.lock();
    --m.running;
    m.NotifyIfIdle();
  }
}
