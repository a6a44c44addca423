// Inside the kit: the threads that read and decode the textures effects name, away from the
// frame's thread.
#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

struct EffectTextureJob;

// Two or three threads, started with the first job, each taking the oldest job waiting. They call
// nothing of the engine's: a job reads through the kit's file source and decodes into memory of
// its own.
class EffectLoadPool {
 public:
  EffectLoadPool() = default;
  // Jobs still waiting are dropped; those running are waited for (a job stops early once no
  // effect wants its texture).
  ~EffectLoadPool();
  EffectLoadPool(const EffectLoadPool&) = delete;
  EffectLoadPool& operator=(const EffectLoadPool&) = delete;

  // Runs the job on one of the threads; on this one when no thread can be started.
  void Add(std::shared_ptr<EffectTextureJob> job);
  // Until no job is waiting or running (for tests and tools; the frame never waits).
  void WaitUntilIdle();
  // While held, the threads take no new job (for tests: the loads stay in flight).
  void Hold(bool held);

 private:
  void Work();

  std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::deque<std::shared_ptr<EffectTextureJob>> waiting_;
  std::vector<std::shared_ptr<EffectTextureJob>> running_;
  std::vector<std::thread> threads_;
  bool quit_ = false;
  bool held_ = false;
};
