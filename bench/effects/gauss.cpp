// The Gaussian filter on a 1280x720 picture: width 8, strength 300 (sigma 3 dots). Argument 0:
// the picture is busy throughout; 1: a 420x680 figure on a clear screen, as a layer's work screen
// holds it.
//
// BM_GaussKit: the kit's GraphFilter in place on a graph.
// BM_GaussPixman: pixman's separable-convolution filter with the same Gaussian as 8 taps each
// way, compositing the picture into another of the same size (edges padded).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "kit/draw/graph_store.h"
#include "kit/filter.h"
#include "kit/graph.h"

#ifdef KUV_HAVE_PIXMAN
#include <pixman.h>
#endif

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

#ifdef KUV_HAVE_PIXMAN
void BM_GaussPixman(benchmark::State& state) {
  std::vector<uint32_t> pixels = MakePicture(state.range(0) != 0);
  std::vector<uint32_t> out(pixels.size());
  pixman_image_t* src =
      pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight, pixels.data(), kWidth * 4);
  pixman_image_t* dst =
      pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight, out.data(), kWidth * 4);
  // Parameters: width, height, x and y phase bits (none), then the x and the y kernel.
  const double sigma = kStrength / 100.0;
  std::vector<double> kernel(kBlurWidth);
  double sum = 0.0;
  for (int i = 0; i < kBlurWidth; ++i) {
    const double k = i - (kBlurWidth - 1) / 2.0;
    kernel[i] = std::exp(-k * k / (2.0 * sigma * sigma));
    sum += kernel[i];
  }
  std::vector<pixman_fixed_t> params = {pixman_int_to_fixed(kBlurWidth),
                                        pixman_int_to_fixed(kBlurWidth), 0, 0};
  for (int axis = 0; axis < 2; ++axis) {
    for (double k : kernel) params.push_back(pixman_double_to_fixed(k / sum));
  }
  pixman_image_set_filter(src, PIXMAN_FILTER_SEPARABLE_CONVOLUTION, params.data(),
                          static_cast<int>(params.size()));
  pixman_image_set_repeat(src, PIXMAN_REPEAT_PAD);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, 0, 0, 0, 0, 0, 0, kWidth, kHeight);
    benchmark::ClobberMemory();
  }
  pixman_image_unref(src);
  pixman_image_unref(dst);
  CountFrame(state);
}
BENCHMARK(BM_GaussPixman)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
