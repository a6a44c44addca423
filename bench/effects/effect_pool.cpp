// The effect runtime's worst update: an effect whose sprite node spawns without limit and without
// an interval fills the whole pool of 8000 instances in its first update.
//
// BM_EffectPoolFirstUpdate: that first update, on a runtime started afresh for each iteration
// (starting it, loading and playing are not timed).
// BM_EffectPoolFullUpdate: an update of the same effect once the pool is full, its instances
// living 60 frames, so every update ages 8000 of them and refills what died.
// BM_EffectPoolStart: starting the runtime with room for 8000 instances, and shutting it down.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "../../tools/effect_builder.h"
#include "kit/effect.h"
#include "kit/effect/effect_manager.h"

namespace {

constexpr int kPool = 8000;

// `children`: 1 when each of the greedy node's sprites makes sparks of its own later on.
EffectData Greedy(int children) {
  EffectData data = MakeEffect();
  const int node = AddEffectSprite(data, 0, -1);
  EffectNode& n = data.nodes[static_cast<size_t>(node)];
  SetEffectSpawning(n, 2147483647, 0, 60, 60);
  SetEffectMotion(n, EffectAt(-5, 0), EffectAt(1, 2), EffectAt(0, -0.1f));
  SetEffectFades(n, 5, 10);
  n.sprite.color = EffectColorEase(EffectRGB(0xFFE080), EffectRGB(0xFF4000, 0));
  if (children > 0) {
    const int spark = AddEffectSprite(data, node, -1);
    SetEffectSpawning(data.nodes[static_cast<size_t>(spark)], 4, 1, 10, 10, 30);
  }
  return data;
}

struct PoolRun {
  EffectManager* manager = nullptr;
  int handle = -1;
  explicit PoolRun(const EffectData& data) {
    manager = CreateEffectManager(kPool);
    SetEffectProjection2D(manager, 1280, 720);
    handle = LoadEffectData(manager, data, "greedy.efk", 1.0f);
    PlayEffect(manager, handle, 640, -360, 0);
  }
  ~PoolRun() { DestroyEffectManager(manager); }
  PoolRun(const PoolRun&) = delete;
  PoolRun& operator=(const PoolRun&) = delete;
};

void BM_EffectPoolFirstUpdate(benchmark::State& state) {
  const EffectData data = Greedy(static_cast<int>(state.range(0)));
  int used = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto* run = new PoolRun(data);
    state.ResumeTiming();
    UpdateEffectManager(run->manager, 1.0f);
    state.PauseTiming();
    used = EffectPoolUsed(run->manager);
    delete run;
    state.ResumeTiming();
  }
  state.counters["pool_used"] = used;
}
BENCHMARK(BM_EffectPoolFirstUpdate)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_EffectPoolFullUpdate(benchmark::State& state) {
  PoolRun run(Greedy(static_cast<int>(state.range(0))));
  for (int i = 0; i < 5; ++i) UpdateEffectManager(run.manager, 1.0f);
  for (auto _ : state) {
    UpdateEffectManager(run.manager, 1.0f);
    benchmark::ClobberMemory();
  }
  state.counters["pool_used"] = EffectPoolUsed(run.manager);
}
BENCHMARK(BM_EffectPoolFullUpdate)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_EffectPoolStart(benchmark::State& state) {
  for (auto _ : state) {
    EffectManager* manager = CreateEffectManager(kPool);
    if (!manager) {
      state.SkipWithError("the runtime did not start");
      break;
    }
    DestroyEffectManager(manager);
  }
}
BENCHMARK(BM_EffectPoolStart)->Unit(benchmark::kMillisecond);

}  // namespace
