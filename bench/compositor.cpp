// The software compositor against pixman and memcpy on 1280x720 frames: premultiplied over
// (P 255 and P 128) on every blend path, an opaque picture with the transparency flag on and
// off, a bilinear 1.5x stretch and a bilinear 30-degree rotation.
//
// KUV_BLEND_PATH=portable (or scalar, sse2) runs the draws without a path argument on that path.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "kit/draw.h"
#include "kit/draw/blend.h"
#include "kit/draw/graph_store.h"
#include "kit/graph.h"

#ifdef KUV_HAVE_PIXMAN
#include <pixman.h>
#endif

namespace {

// Times one full 1280x720 composite per iteration, with the kit, pixman and a plain memcpy all fed
// the same generated picture so that their rates can be compared. MakePicture builds premultiplied
// pixels, KitScene or PixmanScene turns them into surfaces outside the timed loop, and CountFrame
// converts the finished iterations into pixel and byte rates. The target is not refilled between
// iterations, so a draw lands on the result of the one before it. The kit's target screen, blend
// mode and blend path are global state, so a scene sets them up on construction and puts the path
// back at its end.
constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kSmallWidth = 853;
constexpr int kSmallHeight = 480;
constexpr double kAngle = 30.0 * 3.14159265358979323846 / 180.0;

// A picture like a game's layers: transparent background, opaque figures with soft edges, and
// a translucent text window.
std::vector<uint32_t> MakePicture(int w, int h) {
  std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
  struct Blob {
    double cx, cy, rx, ry;
  };
  const Blob blobs[] = {
      {0.25, 0.45, 0.16, 0.40}, {0.62, 0.40, 0.13, 0.35}, {0.85, 0.20, 0.08, 0.10}};
  // Dividing by the width keeps the ramp 12 pixels wide at a figure's left and right at either
  // picture size: at 1280 wide, soft is 0.009375.
  const double soft = 12.0 / w;  // soft edge width, as a fraction of the width
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const double u = (x + 0.5) / w, v = (y + 0.5) / h;
      double alpha = 0.0;
      for (const Blob& b : blobs) {
        const double dx = (u - b.cx) / b.rx, dy = (v - b.cy) / b.ry;
        // The distance is 1 on the ellipse's rim and 0 at its centre. For the first figure at 1280
        // wide, rx / soft is about 17, so alpha climbs from 0 at the rim to 1 at distance 0.94 and
        // is clamped beyond.
        const double edge = (1.0 - std::sqrt(dx * dx + dy * dy)) * b.rx / soft;
        alpha = std::max(alpha, std::clamp(edge, 0.0, 1.0));
      }
      // Taking the maximum keeps a figure opaque where the window crosses it; elsewhere the window
      // gives 0.63, which becomes alpha 161.
      if (v > 0.72 && v < 0.95 && u > 0.05 && u < 0.95) alpha = std::max(alpha, 0.63);
      const uint32_t a = static_cast<uint32_t>(alpha * 255.0 + 0.5);
      // Colours are premultiplied here, as the blends expect. At x 640 of 1280 red is 127, and
      // under alpha 161 it is stored as 127 * 161 / 255 = 80. Division rounds down, so no channel
      // exceeds its alpha.
      const uint32_t r = (x * 255 / w) * a / 255, g = (y * 255 / h) * a / 255,
                     b = ((x ^ y) & 255) * a / 255;
      pixels[static_cast<size_t>(y) * w + x] = (a << 24) | (r << 16) | (g << 8) | b;
    }
  }
  return pixels;
}

int MakeGraphFrom(const std::vector<uint32_t>& pixels, int w, int h) {
  const int graph = MakeGraph(w, h);
  Graph* g = FindGraph(graph);
  for (int y = 0; y < h; ++y) {
    // Copying by row leaves the graph free to space its rows wider than w pixels; the source
    // vector is packed and must hold w * h pixels.
    std::memcpy(g->Row(y), pixels.data() + static_cast<size_t>(y) * w, sizeof(uint32_t) * w);
  }
  return graph;
}

void FillScreen(int screen, uint32_t value) {
  Graph* g = FindGraph(screen);
  for (int y = 0; y < g->height; ++y) std::fill_n(g->Row(y), g->width, value);
}

// Call it after the timed loop, when the iteration count is final. A frame counts as 921,600
// pixels and 3,686,400 bytes of target, whatever the source size or the area really covered.
void CountFrame(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * int64_t{kWidth} * kHeight);
  state.SetBytesProcessed(state.iterations() * int64_t{kWidth} * kHeight * 4);
}

// The kit side: a 1280x720 screen (with or without alpha) as the target.
struct KitScene {
  // Read before a benchmark selects its own path, so that the destructor can restore it for the
  // stretch and rotation runs, which choose none.
  const int pathAtStart = BlendPath();
  int screen = -1;
  int picture = -1;
  int small = -1;
  KitScene(bool targetAlpha, int blendParam, int drawMode) {
    InitGraph();
    screen = MakeScreen(kWidth, kHeight, targetAlpha);
    picture = MakeGraphFrom(MakePicture(kWidth, kHeight), kWidth, kHeight);
    small = MakeGraphFrom(MakePicture(kSmallWidth, kSmallHeight), kSmallWidth, kSmallHeight);
    SetDrawScreen(screen);
    // Opaque on both kinds of screen, and the same value that PixmanScene starts from.
    FillScreen(screen, 0xFF304050u);
    SetDrawBlendMode(kBlendPremulAlpha, blendParam);
    SetDrawBright(255, 255, 255);
    SetDrawMode(drawMode);
  }
  ~KitScene() {
    InitGraph();
    SetBlendPath(pathAtStart);
  }
};

// Args: target with alpha (1) or without (0); blend path (3 AVX2, 2 SSE2, 1 portable, 0 scalar).
void KitOver(benchmark::State& state, int blendParam) {
  KitScene scene(state.range(0) != 0, blendParam, kDrawNearest);
  // A result other than the requested path means that it was not taken, and the run is skipped
  // rather than reported under the wrong path's name. The scene must already exist here, or it
  // would save this path as the one to restore.
  if (SetBlendPath(static_cast<int>(state.range(1))) != state.range(1)) {
    state.SkipWithError("the processor lacks this path");
    return;
  }
  for (auto _ : state) {
    DrawGraph(0, 0, scene.picture, true);
    // Makes the compiler assume that memory is read and written here, so the pixel writes cannot
    // be optimised away.
    benchmark::ClobberMemory();
  }
  CountFrame(state);
}

void BM_KitOver(benchmark::State& state) {
  KitOver(state, 255);
}
BENCHMARK(BM_KitOver)->ArgNames({"targetAlpha", "path"})->ArgsProduct({{1, 0}, {3, 2, 1, 0}});

void BM_KitOverParam128(benchmark::State& state) {
  KitOver(state, 128);
}
BENCHMARK(BM_KitOverParam128)
    ->ArgNames({"targetAlpha", "path"})
    ->ArgsProduct({{1, 0}, {3, 2, 1, 0}});

// An opaque picture drawn whole onto a screen without alpha, with the transparency flag on (1)
// or off (0): both are copies of the picture, to be held against BM_Memcpy.
void BM_KitOpaque(benchmark::State& state) {
  KitScene scene(false, 255, kDrawNearest);
  std::vector<uint32_t> pixels = MakePicture(kWidth, kHeight);
  // Only alpha is raised; a transparent 0x00000000 becomes opaque black, 0xFF000000. Colours need
  // no rescaling, since a premultiplied colour is valid under alpha 255.
  for (uint32_t& p : pixels) p |= 0xFF000000u;
  // Made after the scene, whose constructor calls InitGraph before creating its own graphs.
  const int opaque = MakeGraphFrom(pixels, kWidth, kHeight);
  const bool trans = state.range(0) != 0;
  if (SetBlendPath(static_cast<int>(state.range(1))) != state.range(1)) {
    state.SkipWithError("the processor lacks this path");
    return;
  }
  for (auto _ : state) {
    DrawGraph(0, 0, opaque, trans);
    benchmark::ClobberMemory();
  }
  CountFrame(state);
}
BENCHMARK(BM_KitOpaque)->ArgNames({"trans", "path"})->ArgsProduct({{1, 0}, {3, 2, 1}});

void BM_KitStretchBilinear(benchmark::State& state) {
  KitScene scene(true, 255, kDrawBilinear);
  for (auto _ : state) {
    DrawExtendGraph(0, 0, kWidth, kHeight, scene.small, true);
    benchmark::ClobberMemory();
  }
  CountFrame(state);
}
BENCHMARK(BM_KitStretchBilinear);

void BM_KitRotateBilinear(benchmark::State& state) {
  KitScene scene(true, 255, kDrawBilinear);
  for (auto _ : state) {
    // The turned picture misses the screen's four corners, yet CountFrame still counts the whole
    // frame, as it does for pixman's rotation.
    DrawRotaGraph(kWidth / 2, kHeight / 2, 1.0, kAngle, scene.picture, true);
    benchmark::ClobberMemory();
  }
  CountFrame(state);
}
BENCHMARK(BM_KitRotateBilinear);

void BM_Memcpy(benchmark::State& state) {
  const std::vector<uint32_t> src = MakePicture(kWidth, kHeight);
  std::vector<uint32_t> dst(src.size());
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), src.size() * sizeof(uint32_t));
    benchmark::ClobberMemory();
  }
  CountFrame(state);
}
BENCHMARK(BM_Memcpy);

#ifdef KUV_HAVE_PIXMAN

// Pixman draws straight into these vectors and does not own them, so they must outlive the images
// and never reallocate. The destructor body drops the images first; the vectors are freed after
// it.
struct PixmanScene {
  std::vector<uint32_t> dstBits;
  std::vector<uint32_t> pictureBits = MakePicture(kWidth, kHeight);
  std::vector<uint32_t> smallBits = MakePicture(kSmallWidth, kSmallHeight);
  pixman_image_t* dst = nullptr;
  pixman_image_t* picture = nullptr;
  pixman_image_t* small = nullptr;
  explicit PixmanScene(bool targetAlpha)
      : dstBits(static_cast<size_t>(kWidth) * kHeight, 0xFF304050u) {
    // Both formats use the same 32-bit layout, but x8r8g8b8 ignores the top byte, which gives the
    // target without alpha. The last argument is the row stride in bytes, not pixels.
    dst = pixman_image_create_bits(targetAlpha ? PIXMAN_a8r8g8b8 : PIXMAN_x8r8g8b8, kWidth, kHeight,
                                   dstBits.data(), kWidth * 4);
    picture =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight, pictureBits.data(), kWidth * 4);
    small = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSmallWidth, kSmallHeight, smallBits.data(),
                                     kSmallWidth * 4);
  }
  ~PixmanScene() {
    pixman_image_unref(dst);
    pixman_image_unref(picture);
    pixman_image_unref(small);
  }
};

void BM_PixmanOver(benchmark::State& state) {
  PixmanScene scene(state.range(0) != 0);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_OVER, scene.picture, nullptr, scene.dst, 0, 0, 0, 0, 0, 0,
                             kWidth, kHeight);
    benchmark::ClobberMemory();
  }
  CountFrame(state);
}
BENCHMARK(BM_PixmanOver)->ArgName("targetAlpha")->Arg(1)->Arg(0);

void BM_PixmanOverMask128(benchmark::State& state) {
  PixmanScene scene(state.range(0) != 0);
  // Pixman colours have 16 bits a channel: 128 * 257 = 0x8080 is the exact widening of 8-bit 128.
  // Only the mask's alpha scales the source, so alpha 161 comes down to about 81.
  const pixman_color_t maskColor = {0, 0, 0, 128 * 257};
  pixman_image_t* mask = pixman_image_create_solid_fill(&maskColor);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_OVER, scene.picture, mask, scene.dst, 0, 0, 0, 0, 0, 0,
                             kWidth, kHeight);
    benchmark::ClobberMemory();
  }
  pixman_image_unref(mask);
  CountFrame(state);
}
BENCHMARK(BM_PixmanOverMask128)->ArgName("targetAlpha")->Arg(1)->Arg(0);

// Sets a destination-to-source transform and bilinear filtering on a source image.
void SetTransform(pixman_image_t* image, const pixman_f_transform_t& toSource, bool pad) {
  pixman_transform_t t;
  // Converts to 16.16 fixed point: the stretch factor 853 / 1280 becomes 43674 / 65536. Pixman
  // copies the matrix when it is set, so the local may go out of scope.
  pixman_transform_from_pixman_f_transform(&t, &toSource);
  pixman_image_set_transform(image, &t);
  pixman_image_set_filter(image, PIXMAN_FILTER_BILINEAR, nullptr, 0);
  // Padding repeats the border pixels. The stretch needs it, as screen x 0.5 maps to source x
  // 0.33, left of the first pixel's centre, and would otherwise blend with transparency. Without
  // repeat, points outside the picture read as transparent, which leaves the screen showing around
  // a rotation.
  pixman_image_set_repeat(image, pad ? PIXMAN_REPEAT_PAD : PIXMAN_REPEAT_NONE);
}

void BM_PixmanStretchBilinear(benchmark::State& state) {
  PixmanScene scene(true);
  pixman_f_transform_t toSource;
  // The factors are below 1 for an enlargement because the transform runs from screen to source.
  pixman_f_transform_init_scale(&toSource, double(kSmallWidth) / kWidth,
                                double(kSmallHeight) / kHeight);
  SetTransform(scene.small, toSource, true);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_OVER, scene.small, nullptr, scene.dst, 0, 0, 0, 0, 0, 0,
                             kWidth, kHeight);
    benchmark::ClobberMemory();
  }
  CountFrame(state);
}
BENCHMARK(BM_PixmanStretchBilinear);

void BM_PixmanRotateBilinear(benchmark::State& state) {
  PixmanScene scene(true);
  // Screen point -> picture point: about the centre, by -30 degrees.
  pixman_f_transform_t toSource;
  // Each later call is applied after the steps already held, so the order is centre to origin,
  // turn, move back. Screen corner (1280, 720) becomes (640, 360), then about (734, -8), then
  // (1374, 352), which lies right of the picture and draws nothing.
  pixman_f_transform_init_translate(&toSource, -kWidth / 2.0, -kHeight / 2.0);
  pixman_f_transform_rotate(&toSource, nullptr, std::cos(-kAngle), std::sin(-kAngle));
  pixman_f_transform_translate(&toSource, nullptr, kWidth / 2.0, kHeight / 2.0);
  SetTransform(scene.picture, toSource, false);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_OVER, scene.picture, nullptr, scene.dst, 0, 0, 0, 0, 0, 0,
                             kWidth, kHeight);
    benchmark::ClobberMemory();
  }
  CountFrame(state);
}
BENCHMARK(BM_PixmanRotateBilinear);

#endif  // KUV_HAVE_PIXMAN

}  // namespace

BENCHMARK_MAIN();
