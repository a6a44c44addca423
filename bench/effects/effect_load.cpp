// Reading an effect file of 100 nodes (sprites, rings, ribbons and tracks in chains of four, each
// with motion, fades and eased colours), written at the latest version, from memory: the decode
// alone, without textures.
//
// BM_EffectLoad: ReadEffectFile over the whole file.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "../../tools/effect_builder.h"
#include "../../tools/effect_file_writer.h"
#include "kit/effect/read/effect_reader.h"

namespace {

constexpr int kNodes = 100;

std::vector<uint8_t> HundredNodeEffect() {
  EffectData data = MakeEffect();
  data.colorTextures = {u"Texture/spark.png", u"Texture/ring.png"};
  int parent = 0;
  for (int i = 0; i < kNodes; ++i) {
    if (i % 4 == 0) parent = 0;
    int node = 0;
    switch (i % 4) {
      case 0:
        node = AddEffectSprite(data, parent, 0);
        break;
      case 1:
        node = AddEffectRing(data, parent, 1, 1, 2);
        break;
      case 2:
        node = AddEffectRibbon(data, parent, 0);
        break;
      default:
        node = AddEffectTrack(data, parent, 1, 2);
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
  return WriteEffectFile(data, 1810);
}

void BM_EffectLoad(benchmark::State& state) {
  const std::vector<uint8_t> file = HundredNodeEffect();
  for (auto _ : state) {
    EffectData data;
    std::string why;
    if (!ReadEffectFile(file.data(), file.size(), &data, &why) || data.nodes.size() != kNodes + 1) {
      state.SkipWithError(("the effect was refused: " + why).c_str());
      break;
    }
    benchmark::DoNotOptimize(data.nodes.data());
  }
  state.counters["bytes"] = static_cast<double>(file.size());
}
BENCHMARK(BM_EffectLoad)->Unit(benchmark::kMicrosecond);

}  // namespace
