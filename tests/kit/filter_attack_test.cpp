// Graph filters under odd shapes: every filter on every path, in place and between views of the
// same pixels, against the scalar path filtering an untouched copy.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "kit/draw/blend.h"
#include "kit/filter.h"
#include "kit/kit_fixture.h"
#include "kit/system.h"

namespace {

// Premultiplied noise (every channel at most its alpha); opaque when `opaque`.
std::vector<KitPixel> Noise(int w, int h, bool opaque, uint32_t seed) {
  std::vector<KitPixel> pixels;
  for (int i = 0; i < w * h; ++i) {
    seed = seed * 1103515245u + 12345u;
    const uint8_t a = opaque ? 255 : static_cast<uint8_t>(seed >> 24);
    auto channel = [&](int shift) {
      return static_cast<uint8_t>(a ? (seed >> shift) % (a + 1) : 0);
    };
    pixels.push_back({channel(3), channel(9), channel(15), a});
  }
  return pixels;
}

using Filter = std::function<int(int src, int dst)>;

struct FilterCase {
  const char* name;
  Filter run;
};

const std::vector<FilterCase>& FilterCases() {
  static const std::vector<FilterCase> cases = {
      {"mono", [](int s, int d) { return GraphFilterBlt(s, d, kGraphFilterMono, 40, -70); }},
      {"mono edges",
       [](int s, int d) { return GraphFilterBlt(s, d, kGraphFilterMono, -255, 255); }},
      {"hsb absolute",
       [](int s, int d) { return GraphFilterBlt(s, d, kGraphFilterHsb, 1, 200, 100, -50); }},
      {"hsb absolute edges",
       [](int s, int d) { return GraphFilterBlt(s, d, kGraphFilterHsb, 1, -1, 255, -255); }},
      {"hsb relative",
       [](int s, int d) { return GraphFilterBlt(s, d, kGraphFilterHsb, 0, 77, -200, 120); }},
      {"hsb relative INT_MIN hue",
       [](int s, int d) { return GraphFilterBlt(s, d, kGraphFilterHsb, 0, INT32_MIN, 5, 5); }},
      {"two colour",
       [](int s, int d) {
         return GraphFilterBlt(s, d, kGraphFilterTwoColor, 90, 0x123456u, 200, 0xABCDEFu, 30);
       }},
      {"premultiply", [](int s, int d) { return GraphFilterBlt(s, d, kGraphFilterPremulAlpha); }},
      {"gauss 8", [](int s, int d) { return GraphFilterBlt(s, d, kGraphFilterGauss, 8, 300); }},
      {"gauss 16", [](int s, int d) { return GraphFilterBlt(s, d, kGraphFilterGauss, 16, 90); }},
      {"gauss 32 huge",
       [](int s, int d) { return GraphFilterBlt(s, d, kGraphFilterGauss, 32, INT32_MAX); }},
      {"down-scale 2", [](int s, int d) { return GraphFilterBlt(s, d, kGraphFilterDownScale, 2); }},
      {"down-scale 8", [](int s, int d) { return GraphFilterBlt(s, d, kGraphFilterDownScale, 8); }},
  };
  return cases;
}

class FilterAttackTest : public KitFixture {
 protected:
  void TearDown() override {
    SetBlendPath(kBlendPathAvx2);
    KitFixture::TearDown();
  }

  // A graph (or a screen without alpha) holding the pixels.
  static int Picture(int w, int h, const std::vector<KitPixel>& pixels, bool screen) {
    const int graph = screen ? MakeScreen(w, h, false) : MakeGraph(w, h);
    for (int i = 0; i < w * h; ++i) KitTestWritePixel(graph, i % w, i / w, pixels[i]);
    return graph;
  }
  static std::vector<KitPixel> Region(int graph, int x0, int y0, int w, int h) {
    std::vector<KitPixel> out;
    for (int y = y0; y < y0 + h; ++y) {
      for (int x = x0; x < x0 + w; ++x) out.push_back(KitTestReadPixel(graph, x, y));
    }
    return out;
  }
};

// Sizes narrower and shorter than every kernel and vector, tails of every length; sources with
// and without alpha. The reference: the scalar path from a separate source into a separate
// target of the same size. Then the widest path, in place, and from a view into another view of
// the same store at every offset within two dots, must all give the reference's bits.
TEST_F(FilterAttackTest, EveryFilterGivesTheSameBitsOnEveryPathInPlaceAndBetweenViews) {
  struct Size {
    int w, h;
  };
  const std::vector<Size> sizes = {{1, 1}, {1, 11}, {19, 1}, {9, 5}, {17, 3}, {34, 9}};
  const int widest = SetBlendPath(kBlendPathAvx2);
  uint32_t seed = 7;
  for (const FilterCase& f : FilterCases()) {
    for (const Size& size : sizes) {
      for (bool screen : {false, true}) {
        SCOPED_TRACE(testing::Message() << f.name << " " << size.w << "x" << size.h
                                        << (screen ? " opaque screen" : " graph"));
        const int w = size.w, h = size.h;
        const std::vector<KitPixel> pixels = Noise(w, h, screen, ++seed);
        // The target starts as a marker, so a dot the filter should leave shows too.
        const std::vector<KitPixel> marker(static_cast<size_t>(w) * h, KitPixel{1, 2, 3, 4});
        auto run = [&](int path, bool inPlace) {
          SetBlendPath(path);
          const int src = Picture(w, h, pixels, screen);
          const int dst = inPlace ? src : Picture(w, h, marker, false);
          EXPECT_EQ(f.run(src, dst), 0);
          std::vector<KitPixel> out = KitTestReadGraph(dst);
          if (!inPlace) {
            EXPECT_EQ(KitTestReadGraph(src), pixels);
          }
          DeleteGraph(src);
          if (!inPlace) DeleteGraph(dst);
          return out;
        };
        const std::vector<KitPixel> reference = run(kBlendPathScalar, false);
        for (int path :
             {int(kBlendPathScalar), int(kBlendPathPortable), int(kBlendPathSse2), widest}) {
          SCOPED_TRACE(testing::Message() << "path " << path);
          ASSERT_EQ(run(path, false), reference);
          if (screen) continue;  // in place on a screen forces alpha; covered by the views below
          // In place only the area the filter writes matches the reference (down-scale leaves
          // the rest as it was).
          const std::vector<KitPixel> inPlace = run(path, true);
          for (size_t i = 0; i < reference.size(); ++i) {
            if (reference[i] == marker[i]) continue;
            ASSERT_EQ(inPlace[i], reference[i]) << "dot " << i;
          }
        }
        // Views: a store of (w + 4) x (h + 4) holding the picture at (2, 2) and a target view
        // of the same size at every offset within two dots.
        const int sw = w + 4, sh = h + 4;
        std::vector<KitPixel> storePixels = Noise(sw, sh, screen, ++seed);
        for (int y = 0; y < h; ++y) {
          for (int x = 0; x < w; ++x) storePixels[(y + 2) * sw + x + 2] = pixels[y * w + x];
        }
        for (int dy = -2; dy <= 2; ++dy) {
          for (int dx = -2; dx <= 2; ++dx) {
            SCOPED_TRACE(testing::Message() << "view offset " << dx << "," << dy);
            SetBlendPath(widest);
            const int store = Picture(sw, sh, storePixels, screen);
            const int from = DerivationGraph(2, 2, w, h, store);
            const int to = DerivationGraph(2 + dx, 2 + dy, w, h, store);
            ASSERT_EQ(f.run(from, to), 0);
            const std::vector<KitPixel> out = Region(store, 2 + dx, 2 + dy, w, h);
            for (size_t i = 0; i < reference.size(); ++i) {
              // Dots the filter leaves hold whatever the store had there.
              if (reference[i] == marker[i]) continue;
              KitPixel expected = reference[i];
              if (screen) expected.a = 255;
              ASSERT_EQ(out[i], expected) << "dot " << i;
            }
            DeleteGraph(store);
          }
        }
      }
    }
  }
}

}  // namespace
