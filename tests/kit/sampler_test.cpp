// Bilinear sampling along turned and scaled spans: the vector path gives the pixel-by-pixel
// results, inside the source rectangle, across its edges and far outside it.
#include "kit/draw/sampler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "kit/draw.h"
#include "kit/draw/blend.h"

namespace {

TEST(SamplerTest, TurnedBilinearSpansMatchOnEveryPath) {
  // A 37 x 23 rectangle inside a wider store, so rows have a stride of their own.
  constexpr int kStride = 45, kW = 37, kH = 23;
  std::mt19937 random(7);
  std::vector<uint32_t> store(kStride * (kH + 2));
  for (uint32_t& texel : store) texel = random();
  SampleSource src;
  src.pixels = store.data() + kStride + 3;
  src.stride = kStride;
  src.width = kW;
  src.height = kH;

  // Start positions inside, on the edges and beyond them; steps of turns, shrinks and stretches.
  std::uniform_real_distribution<double> start(-6.0, 44.0), step(-2.5, 2.5);
  const int widest = SetBlendPath(kBlendPathAvx2);
  int compared = 0;
  for (int c = 0; c < 3000; ++c) {
    const int64_t u = ToSamplePosition(c % 50 == 0 ? -1e12 : start(random));
    const int64_t v = ToSamplePosition(start(random) * kH / kW);
    const int64_t du = ToSampleStep(c % 7 == 0 ? 1.0 / 256 : step(random));
    const int64_t dv = ToSampleStep(c % 11 == 0 ? 0.0 : step(random));
    const int n = 1 + c % 41;
    std::vector<uint32_t> reference(n), fast(n);
    SetBlendPath(kBlendPathScalar);
    SampleSpan(src, kDrawBilinear, u, v, du, dv, n, reference.data());
    for (int path = kBlendPathPortable; path <= widest; ++path) {
      SetBlendPath(path);
      SampleSpan(src, kDrawBilinear, u, v, du, dv, n, fast.data());
      ASSERT_EQ(fast, reference) << "path " << path << ", case " << c;
      ++compared;
    }
  }
  SetBlendPath(kBlendPathAvx2);
  EXPECT_GT(compared, 0);
}

}  // namespace
