// Inside the kit: the threads that read and decode the textures effects name, away from the
// frame's thread.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

struct EffectTextureJob;

// Two or three threads, started with the first job, each taking the oldest job waiting, and
// letting go of what large textures no effect holds any more took. They call nothing of the
// engine's: a job reads through the kit's file source and decodes into memory of its own.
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
  // Lets go of `memory` on one of the threads (here when none runs): freeing the pages of a large
  // texture costs some 0.2 ms a megabyte, too long for the frame's thread.
  void Free(std::shared_ptr<const void> memory);
  // What the threads have let go of so far (for tests).
  size_t Freed();
  // Until no job is waiting or running and nothing waits to be let go of (for tests and tools;
  // the frame never waits).
  void WaitUntilIdle();
  // While held, the threads take no new job (for tests: the loads stay in flight); memory is let
  // go of all the same.
  void Hold(bool held);

 private:
  // Starts the threads not started yet; false when none runs. Under the lock.
  bool StartThreads();
  void Work();

  std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::deque<std::shared_ptr<EffectTextureJob>> waiting_;
  std::deque<std::shared_ptr<const void>> freeing_;
  int running_ = 0;  // jobs run and memory let go of now
  size_t freed_ = 0;
  std::vector<std::thread> threads_;
  bool quit_ = false;
  bool held_ = false;
};
