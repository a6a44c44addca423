// Inside the kit: what one update of every playing effect of a manager may spend, whatever the
// effects' files ask: spawn attempts, dynamic-equation operators, the per-instance work a file
// may turn on (turbulence fields, points on curves), and time.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kit/effect/effect_clock.h"

class EffectUpdateBudget {
 public:
  // A real effect stays far below these: no node can place more children in one update than the
  // pool holds, and the engine's pool is 8000; its equations are a few operators each, run a few
  // times per instance. A hostile file (no interval, no limit, huge equations on every value) is
  // cut at these bounds, so an update stays a few milliseconds long.
  static constexpr int32_t kSpawnsPerNode = 8192;     // per node of a playing effect
  static constexpr int32_t kSpawnsPerUpdate = 32768;  // across every effect
  static constexpr int64_t kEquationWork = 1 << 18;   // operators run, across every effect
  // The work of turbulence fields and curve points, across every effect, in nanoseconds of the
  // Release build (the prices below): 8 ms, some 900 instances under the dearest turbulence the
  // player runs (a full pool of it would take 69 ms), or a full pool of 8,000 on a curve of the
  // highest order 5 ms; the editor's and the sample's effects use neither.
  static constexpr int64_t kInstanceWork = 8'000'000;
  // Prices of that work, measured (bench_effects, BM_EffectUpdatePrice: a lookup of noise 46 to
  // 58 ns, a point on a curve of 100,000 points 95 ns at order 3 and 370 at order 16): a lookup of
  // value noise (a turbulence field makes three an octave, eighteen for its curl), and a point on
  // a curve, with each step of its search through the knots and of de Boor's (the order squared)
  // besides.
  static constexpr int64_t kNoiseWork = 60;
  static constexpr int64_t kCurvePointWork = 64;
  static constexpr int64_t kCurveStepWork = 2;
  // What updating an instance and spawning one cost besides, in the same units (128 and some
  // 260 ns measured: BM_EffectUpdatePrice's sprites alone, and a pool of 8,000 filled in one
  // update).
  static constexpr int64_t kInstanceStepWork = 160;
  static constexpr int64_t kSpawnWork = 320;
  // The clock is read once this much priced work has been done since its last reading.
  static constexpr int64_t kWorkPerReading = 250'000;

  // A new update of `effects` playing effects, which may take `share` of time on `clocks` (none:
  // no time bound); its spawns the first half of that, so that an update short of time cuts new
  // children before the updates of those already there, which would otherwise never age nor end.
  void Start(const EffectClocks* clocks, int64_t share, int32_t effects);
  // What one effect may take of `total` (each bound above, and the update's floor): an even share
  // among the effects playing, and at most half, so that no effect leaves the others nothing.
  int64_t Part(int64_t total) const;
  // A spawn attempt counts even when the pool is full.
  bool TakeSpawnStep();
  // An equation costs its operators (at least one).
  static int64_t EquationCost(size_t operators);
  bool TakeEquationWork(size_t operators);
  bool TakeInstanceWork(int64_t work);
  // Priced work done, counted towards the clock's next reading.
  void Count(int64_t work) { sinceReading_ += work; }
  // Whether the update (or its spawning) still has time, reading the clock when the priced work
  // since its last reading has reached kWorkPerReading; once out, out until the next update.
  bool InTime(bool spawn);

  int32_t SpawnSteps() const { return spawnSteps_; }
  int64_t EquationWork() const { return equationWork_; }
  int64_t InstanceWork() const { return instanceWork_; }

 private:
  bool OutOfTime(bool spawn) const { return spawn ? spawnsOut_ : updatesOut_; }

  EffectTimeShare updates_, spawns_;
  int64_t sinceReading_ = 0;
  bool updatesOut_ = false, spawnsOut_ = false;
  int32_t effects_ = 1;
  int32_t spawnSteps_ = 0;
  int64_t equationWork_ = 0;
  int64_t instanceWork_ = 0;
};
