// The Gaussian filter on a 1280x720 picture: width 8, strength 300 (sigma 3 dots). Argument 0:
// the picture is busy throughout; 1: a 420x680 figure on a clear screen, as a layer's work screen
// holds it.
//
// BM_GaussKit: the kit's GraphFilter in place on a graph.
// BM_GaussFloor: the same blur written plainly in the bench, the same 9-tap kernel both ways:
// what a straightforward separable blur costs, the floor the kit's filter should beat.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "kit/draw/graph_store.h"
#include "kit/filter.h"
#include "kit/graph.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kBlurWidth = 8;
constexpr int kStrength = 300;

// Premultiplied pixels with edges, gradients and translucent areas; in a figure, clear around it.
std::vector<uint32_t> MakePicture(bool figure) {
  std::vector<uint32_t> pixels(static_cast<size_t>(kWidth) * kHeight);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      if (figure && (x < 430 || x >= 850 || y < 20 || y >= 700)) continue;
      const uint32_t a = ((x / 40 + y / 30) % 3 == 0) ? 255 : (x * 255 / kWidth);
      const uint32_t r = (x & 255) * a / 255, g = (y & 255) * a / 255,
                     b = ((x ^ y) & 255) * a / 255;
      pixels[static_cast<size_t>(y) * kWidth + x] = (a << 24) | (r << 16) | (g << 8) | b;
    }
  }
  return pixels;
}

void CountFrame(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * int64_t{kWidth} * kHeight);
}

void BM_GaussKit(benchmark::State& state) {
  const std::vector<uint32_t> pixels = MakePicture(state.range(0) != 0);
  const int graph = MakeGraph(kWidth, kHeight);
  Graph* g = FindGraph(graph);
  for (int y = 0; y < kHeight; ++y) {
    std::memcpy(g->Row(y), pixels.data() + static_cast<size_t>(y) * kWidth,
                sizeof(uint32_t) * kWidth);
  }
  for (auto _ : state) {
    if (GraphFilter(graph, kGraphFilterGauss, kBlurWidth, kStrength) != 0) {
      state.SkipWithError("GraphFilter failed");
      break;
    }
    benchmark::ClobberMemory();
  }
  DeleteGraph(graph);
  CountFrame(state);
}
BENCHMARK(BM_GaussKit)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The same kernel the kit makes: taps at -width / 2 .. width / 2 weighted
// exp(-k^2 / (2 sigma^2)), as 16-bit fractions summing to 65536, the rounding left to the centre.
std::vector<uint32_t> KitKernel() {
  const int radius = kBlurWidth / 2;
  const double sigma = kStrength / 100.0;
  std::vector<double> g(2 * radius + 1);
  double sum = 0.0;
  for (int k = -radius; k <= radius; ++k) {
    g[k + radius] = std::exp(-(double(k) * k) / (2.0 * sigma * sigma));
    sum += g[k + radius];
  }
  std::vector<uint32_t> weights(g.size());
  uint32_t total = 0;
  for (size_t i = 0; i < g.size(); ++i) {
    weights[i] = static_cast<uint32_t>(std::lround(g[i] / sum * 65536.0));
    total += weights[i];
  }
  weights[radius] += 65536 - total;
  return weights;
}

// The floor: a plain separable blur in C, every dot of every row through both passes, with no
// skipping of clear areas. Across the rows into 8.8 values, then down the columns to bytes,
// edges clamped, on the premultiplied channels.
void PlainGauss(const uint32_t* in, uint32_t* out, uint16_t* across,
                const std::vector<uint32_t>& w) {
  const int radius = static_cast<int>(w.size()) / 2;
  for (int y = 0; y < kHeight; ++y) {
    const uint8_t* row = reinterpret_cast<const uint8_t*>(in + static_cast<size_t>(y) * kWidth);
    uint16_t* to = across + static_cast<size_t>(y) * kWidth * 4;
    for (int x = 0; x < kWidth; ++x) {
      uint32_t acc[4] = {0, 0, 0, 0};
      for (int j = -radius; j <= radius; ++j) {
        const uint8_t* p = row + std::clamp(x + j, 0, kWidth - 1) * 4;
        for (int c = 0; c < 4; ++c) acc[c] += p[c] * w[j + radius];
      }
      for (int c = 0; c < 4; ++c) to[x * 4 + c] = static_cast<uint16_t>(acc[c] >> 8);
    }
  }
  for (int y = 0; y < kHeight; ++y) {
    uint8_t* to = reinterpret_cast<uint8_t*>(out + static_cast<size_t>(y) * kWidth);
    for (int x = 0; x < kWidth * 4; ++x) {
      uint32_t acc = 0;
      for (int j = -radius; j <= radius; ++j) {
        const uint16_t* from = across + static_cast<size_t>(std::clamp(y + j, 0, kHeight - 1)) *
                                            kWidth * 4;
        acc += (uint32_t{from[x]} * w[j + radius]) >> 16;
      }
      to[x] = static_cast<uint8_t>(std::min<uint32_t>((acc + 128) >> 8, 255));
    }
  }
}

void BM_GaussFloor(benchmark::State& state) {
  const std::vector<uint32_t> pixels = MakePicture(state.range(0) != 0);
  std::vector<uint32_t> out(pixels.size());
  std::vector<uint16_t> across(pixels.size() * 4);
  const std::vector<uint32_t> weights = KitKernel();
  for (auto _ : state) {
    PlainGauss(pixels.data(), out.data(), across.data(), weights);
    benchmark::ClobberMemory();
  }
  CountFrame(state);
}
BENCHMARK(BM_GaussFloor)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
