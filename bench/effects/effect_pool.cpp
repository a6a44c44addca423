// The effect runtime's worst update: an effect whose sprite node spawns without limit and without
// an interval fills the whole pool of 8000 instances in its first update.
//
// BM_EffectPoolFirstUpdate: that first update, on a runtime started afresh for each iteration
// (starting it, loading and playing are not timed). The pool makes its instances as they are first
// needed, so this update makes them all; its figure "runtime_kb" is the runtime's memory after it.
// BM_EffectPoolFirstUpdateNewProcess: the same update in a process forked for each iteration and
// set up as the program sets itself up, where the memory the pool takes is new to the process:
// the figure is that update's CPU time in the child ("start_cpu_ms": starting the runtime there;
// "faults": the update's page faults).
// BM_EffectPoolFullUpdate: an update of the same effect once the pool is full, its instances
// living 60 frames, so every update ages 8000 of them and refills what died.
// BM_EffectPoolStart: starting the runtime with room for 8000 instances, and shutting it down;
// "start_kb" is the runtime's memory once started, "small_effect_kb" once a small effect (a sprite
// node holding 60 instances) has played a second.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <ctime>

#include "../../tools/effect_builder.h"
#include "child_process.h"
#include "kit/effect.h"
#include "kit/effect/effect_manager.h"
#include "kit/process_memory.h"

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

// A sprite node making one instance a frame, each living 60 frames.
EffectData Small() {
  EffectData data = MakeEffect();
  const int node = AddEffectSprite(data, 0, -1);
  EffectNode& n = data.nodes[static_cast<size_t>(node)];
  SetEffectSpawning(n, 2147483647, 1, 60, 60);
  SetEffectMotion(n, EffectAt(-5, 0), EffectAt(1, 2), EffectAt(0, -0.1f));
  return data;
}

double KiB(size_t bytes) {
  return static_cast<double>(bytes) / 1024.0;
}

double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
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
  size_t bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto* run = new PoolRun(data);
    state.ResumeTiming();
    UpdateEffectManager(run->manager, 1.0f);
    state.PauseTiming();
    used = EffectPoolUsed(run->manager);
    bytes = EffectRuntimeBytes(run->manager);
    delete run;
    state.ResumeTiming();
  }
  state.counters["pool_used"] = used;
  state.counters["runtime_kb"] = KiB(bytes);
}
BENCHMARK(BM_EffectPoolFirstUpdate)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// What a child reports of its run.
struct ChildRun {
  double startCpu = 0, updateCpu = 0;
  long faults = 0;
  int used = 0;
};

ChildRun RunInChild(const EffectData& data) {
  SetUpProcessMemory();
  ChildRun out;
  const double start = ThreadCpuSeconds();
  EffectManager* manager = CreateEffectManager(kPool);
  out.startCpu = ThreadCpuSeconds() - start;
  SetEffectProjection2D(manager, 1280, 720);
  const int handle = LoadEffectData(manager, data, "greedy.efk", 1.0f);
  PlayEffect(manager, handle, 640, -360, 0);
  const long faults = MinorFaults();
  const double update = ThreadCpuSeconds();
  UpdateEffectManager(manager, 1.0f);
  out.updateCpu = ThreadCpuSeconds() - update;
  out.faults = MinorFaults() - faults;
  out.used = EffectPoolUsed(manager);
  return out;
}

void BM_EffectPoolFirstUpdateNewProcess(benchmark::State& state) {
  const EffectData data = Greedy(static_cast<int>(state.range(0)));
  ChildRun last;
  double startCpu = 0;
  for (auto _ : state) {
    ChildRun run;
    if (!RunInChildProcess([&data] { return RunInChild(data); }, &run)) {
      state.SkipWithError("the child process did not report");
      break;
    }
    state.SetIterationTime(run.updateCpu);
    startCpu += run.startCpu;
    last = run;
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["start_cpu_ms"] = runs > 0 ? startCpu / runs * 1e3 : 0;
  state.counters["faults"] = static_cast<double>(last.faults);
  state.counters["pool_used"] = last.used;
}
BENCHMARK(BM_EffectPoolFirstUpdateNewProcess)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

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
  EffectManager* manager = CreateEffectManager(kPool);
  if (!manager) return;
  SetEffectProjection2D(manager, 1280, 720);
  state.counters["start_kb"] = KiB(EffectRuntimeBytes(manager));
  const int handle = LoadEffectData(manager, Small(), "small.efk", 1.0f);
  PlayEffect(manager, handle, 640, -360, 0);
  for (int i = 0; i < 60; ++i) UpdateEffectManager(manager, 1.0f);
  state.counters["small_effect_kb"] = KiB(EffectRuntimeBytes(manager));
  state.counters["small_effect_used"] = EffectPoolUsed(manager);
  DestroyEffectManager(manager);
}
BENCHMARK(BM_EffectPoolStart)->Unit(benchmark::kMillisecond);

}  // namespace
