// Inside the kit: the threads that read and decode the textures effects name, away from the
// frame's thread, and the memory those loads and the textures they bring in may hold.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

struct EffectTextureJob;

// What the textures of all the runtime's effects may decode to together (their halved copies
// with them): four effects at their own bound, so that layers fading out each with an effect of
// large textures of its own, or effects loaded faster than they are released, cannot take the
// machine's memory.
inline constexpr int64_t kAllEffectsMostDecoded = int64_t{768} << 20;
// What loads under way may hold past that at once: a texture's file while it is decoded and the
// decoder's working memory. The last of four effects of two 4096 x 4096 textures stored at 16 bits
// a channel (a file of 129 MiB beside its 64 MiB of pixels) starts within it.
inline constexpr int64_t kEffectLoadsMargin = int64_t{64} << 20;

struct EffectLoadMemory;

// Bytes of the loaders' memory that a load under way or a texture in holds: `final` counts
// against what textures may decode to, `now` (at least `final`) against that and the margin. It
// is given back when the charge goes, or shrinks when the holder frees part of its memory, and
// the loads waiting for memory may then start. Any thread.
class EffectLoadCharge {
 public:
  EffectLoadCharge() = default;
  ~EffectLoadCharge() { Keep(0); }
  EffectLoadCharge(EffectLoadCharge&& other) noexcept;
  EffectLoadCharge& operator=(EffectLoadCharge&& other) noexcept;

  // Keeps `bytes` of the charge, as both its final and its present part: what a texture holds
  // once its file and the decoder's memory are freed (0: all is given back).
  void Keep(int64_t bytes);
  int64_t Now() const { return now_; }

 private:
  friend class EffectLoadPool;
  std::shared_ptr<EffectLoadMemory> memory_;
  int64_t final_ = 0, now_ = 0;
};

// Two or three threads, started with the first job. Each takes the oldest waiting job that the
// memory has room for (one that has none waits, and younger ones that fit go first; once many
// wait, loads coming faster than they are made, the newest goes first), and lets go of what large
// textures no effect holds any more took. They call nothing of the engine's: a job reads through
// the kit's file source and decodes into memory of its own. The frame's thread never waits for
// them.
class EffectLoadPool {
 public:
  // Loads and textures in may come to `finalMost` once in, and hold `nowMost` while they load.
  explicit EffectLoadPool(int64_t finalMost = kAllEffectsMostDecoded,
                          int64_t nowMost = kAllEffectsMostDecoded + kEffectLoadsMargin);
  // Jobs still waiting are dropped; those running are waited for (a running job stops within a
  // slice of its read or a few rows of its decode once no effect wants its texture), and what
  // waits to be let go of is let go of by the threads.
  ~EffectLoadPool();
  EffectLoadPool(const EffectLoadPool&) = delete;
  EffectLoadPool& operator=(const EffectLoadPool&) = delete;

  // Queues the job, charged its final and most bytes once it starts; it runs on this thread when
  // no thread can be started.
  void Add(std::shared_ptr<EffectTextureJob> job);
  // Charges `charge` for a job to run on this thread now, when the memory has room for it
  // beside the loads under way; false (nothing charged) otherwise.
  bool TryCharge(int64_t finalBytes, int64_t mostBytes, EffectLoadCharge* charge);
  // Lets go of `memory` on one of the threads (here when none runs): freeing the pages of a large
  // texture costs some 0.2 ms a megabyte, too long for the frame's thread.
  void Free(std::shared_ptr<const void> memory);
  // What the threads have let go of so far (for tests).
  size_t Freed();
  // The bytes charged now (for tests and measures).
  int64_t Charged();
  // What loads and textures in may come to once in (what all effects' textures may decode to).
  int64_t FinalMost();
  // Sets what they may come to, and hold while they load (for tests, before any load).
  void SetMost(int64_t finalMost, int64_t nowMost);
  // Until no job runs, nothing waits to be let go of, and no job waiting can start (for tests and
  // tools; the frame never waits).
  void WaitUntilIdle();
  // While held, the threads take no new job (for tests: the loads stay in flight); memory is let
  // go of all the same.
  void Hold(bool held);

 private:
  // Starts the threads not started yet; false when none runs. Under the lock.
  bool StartThreads();
  // Makes `charge` hold what was counted for it, under the lock, before.
  void Bind(EffectLoadCharge* charge, int64_t finalBytes, int64_t mostBytes);
  void Work();

  std::shared_ptr<EffectLoadMemory> memory_;
  std::vector<std::thread> threads_;
};
