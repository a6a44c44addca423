// Loading effects. An effect of 100 nodes (sprites, rings, ribbons and tracks in chains of four,
// each with motion, fades and eased colours), and effects of many sprites under the root, each
// spawning without end, one a frame, with a motion; all written at the latest version.
//
// BM_EffectLoad: ReadEffectFile over the 100-node file in memory: the decode alone.
// BM_EffectWholeLoad/nodes/updates: LoadEffect of a file from a folder (reading, decoding and
// preparing it; it names no textures), then, when it loaded, `updates` updates of it playing. A
// runtime is started afresh for each iteration and shut down after it, neither timed. 100 nodes
// is the 100-node effect; more are sprites spawning without end, which fill the pool of 8000
// within the updates; 0 is a file as large as an effect may be (a sprite on a long curve). The
// counter `loaded` is 1 when the file loaded, 0 when it was refused.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "../../tools/effect_builder.h"
#include "../../tools/effect_file_writer.h"
#include "kit/effect.h"
#include "kit/effect/read/effect_reader.h"
#include "kit/file.h"
#include "kit/system.h"

namespace {

constexpr int kHundred = 100;

EffectData HundredNodeEffect(bool textures) {
  EffectData data = MakeEffect();
  if (textures) data.colorTextures = {u"Texture/spark.png", u"Texture/ring.png"};
  const int spark = textures ? 0 : -1, ring = textures ? 1 : -1;
  int parent = 0;
  for (int i = 0; i < kHundred; ++i) {
    if (i % 4 == 0) parent = 0;
    int node = 0;
    switch (i % 4) {
      case 0:
        node = AddEffectSprite(data, parent, spark);
        break;
      case 1:
        node = AddEffectRing(data, parent, ring, 1, 2);
        break;
      case 2:
        node = AddEffectRibbon(data, parent, spark);
        break;
      default:
        node = AddEffectTrack(data, parent, ring, 2);
        break;
    }
    EffectNode& n = data.nodes[static_cast<size_t>(node)];
    SetEffectSpawning(n, 20, 2, 30, 60);
    SetEffectMotion(n, EffectAt(-5, 0), EffectAt(1, 2), EffectAt(0, -0.1f));
    SetEffectSpin(n, 0, 6.28f, -0.1f, 0.1f);
    SetEffectSizeEase(n, 1, 4, 21);
    SetEffectFades(n, 5, 10);
    n.sprite.color = n.ribbon.color = EffectColorEase(EffectRGB(0xFFE080), EffectRGB(0xFF4000, 0));
    parent = node;
  }
  return data;
}

// `count` sprites under the root, each spawning without end; draw slots are shared past the
// most a file may name.
EffectData EndlessSprites(int count) {
  EffectData data = MakeEffect();
  data.nodes.reserve(static_cast<size_t>(count) + 1);
  for (int i = 0; i < count; ++i) {
    EffectNode& n = data.nodes[static_cast<size_t>(AddEffectSprite(data, 0, -1))];
    n.drawSlot = i % 1024;
    SetEffectSpawning(n, 2147483647, 1, 30, 60);
    SetEffectMotion(n, EffectAt(-5, 0), EffectAt(1, 2), EffectAt(0, -0.1f));
  }
  data.drawSlotCount = std::min(count, 1024);
  return data;
}

// As large a file as an effect may be (just under 4 MiB): one sprite moving along a curve of
// some 350,000 keys a channel.
EffectData LongestCurve() {
  EffectData data = MakeEffect();
  EffectNode& n = data.nodes[static_cast<size_t>(AddEffectSprite(data, 0, -1))];
  SetEffectSpawning(n, 2147483647, 1, 30, 60);
  n.translation.kind = 3;
  constexpr int32_t kKeys = ((4 << 20) - 8192) / 12;
  n.translation.curve.channels.resize(3);
  for (EffectCurveChannel& channel : n.translation.curve.channels) {
    channel.length = kKeys - 1;
    channel.step = 1;
    channel.keys.resize(kKeys);
    for (int32_t k = 0; k < kKeys; ++k) channel.keys[static_cast<size_t>(k)] = k % 100 * 0.5f;
  }
  return data;
}

void BM_EffectLoad(benchmark::State& state) {
  const std::vector<uint8_t> file = WriteEffectFile(HundredNodeEffect(true), 1810);
  for (auto _ : state) {
    EffectData data;
    std::string why;
    if (!ReadEffectFile(file.data(), file.size(), &data, &why) ||
        data.nodes.size() != kHundred + 1) {
      state.SkipWithError(("the effect was refused: " + why).c_str());
      break;
    }
    benchmark::DoNotOptimize(data.nodes.data());
  }
  state.counters["bytes"] = static_cast<double>(file.size());
}
BENCHMARK(BM_EffectLoad)->Unit(benchmark::kMicrosecond);

void BM_EffectWholeLoad(benchmark::State& state) {
  const int nodes = static_cast<int>(state.range(0));
  const int updates = static_cast<int>(state.range(1));
  const std::vector<uint8_t> file = WriteEffectFile(nodes == 0          ? LongestCurve()
                                                    : nodes == kHundred ? HundredNodeEffect(false)
                                                                        : EndlessSprites(nodes),
                                                    1810);
  const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                       ("kuv_bench_effect_load_" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::string path = (folder / "load.efk").string();
  if (!KitWriteFileReplacing(path.c_str(), file.data(), file.size())) {
    state.SkipWithError("the effect file cannot be written");
    return;
  }
  const std::u16string widePath(path.begin(), path.end());
  // A refusal is logged at each load.
  SetKitLogSink([](KitLogLevel, const char*) {});
  bool loaded = false;
  for (auto _ : state) {
    state.PauseTiming();
    EffectManager* manager = CreateEffectManager(8000);
    SetEffectProjection2D(manager, 1280, 720);
    state.ResumeTiming();
    const int handle = LoadEffect(manager, widePath, 1.0f);
    loaded = handle >= 0;
    if (loaded && updates > 0) {
      PlayEffect(manager, handle, 640, -360, 0);
      for (int k = 0; k < updates; ++k) UpdateEffectManager(manager, 1.0f);
    }
    state.PauseTiming();
    DestroyEffectManager(manager);
    state.ResumeTiming();
  }
  SetKitLogSink(nullptr);
  std::filesystem::remove_all(folder);
  state.counters["bytes"] = static_cast<double>(file.size());
  state.counters["loaded"] = loaded ? 1 : 0;
}
BENCHMARK(BM_EffectWholeLoad)
    ->Args({kHundred, 0})
    ->Args({1024, 0})
    ->Args({1024, 10})
    ->Args({16000, 0})
    ->Args({16000, 10})
    ->Args({0, 0})
    ->Args({0, 10})
    ->Unit(benchmark::kMillisecond);

}  // namespace
