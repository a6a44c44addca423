// The glass effect over a 1280x720 story picture.
//
// BM_GlassFrame/2, BM_GlassFrame/3: one frame of the glass's update and draw with the trace lines
// it keeps alive (about twenty), at the effect modes that draw the tint only (2) and the whole
// two-colour wave (3). No peer: the figure is read against the frame budget.
// BM_GlassTwoColour: the two-colour filter from the screen into the kept capture. No peer.
// BM_GlassStripsKit, BM_GlassStripsPixman: the wave's compositing, with the kit and with pixman:
// the screen copied into the capture, the tint box over the screen, then the capture drawn back
// over it in 180 strips of 4 rows, each swayed sideways by up to 8 dots. Each frame starts from
// the last one's picture: every pass costs the same on any opaque picture.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "adv/effects/synesthesia_glass.h"
#include "base/files/folders.h"
#include "base/task.h"
#include "display/blend_mode.h"
#include "display/screen_host.h"
#include "kit/draw.h"
#include "kit/draw/graph_store.h"
#include "kit/filter.h"
#include "kit/graph.h"
#include "settings/global_config.h"

#ifdef KUV_HAVE_PIXMAN
#include <pixman.h>
#endif

namespace {

int32_t g_width = 1280;
int32_t g_height = 720;

void BM_GlassFrame(benchmark::State& state) {
  InitGraph();
  StartTaskSystem();
  const int screen = MakeScreen(g_width, g_height, false);
  SetDrawScreen(screen);
  g_screenHost.screenWidth = &g_width;
  g_screenHost.screenHeight = &g_height;
  // The options save themselves when they go: into a folder of the benchmark's own.
  const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                       ("kuv_bench_glass_" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  g_userDataFolder = folder.string() + "/";
  auto options = std::make_unique<CGlobalConfig>();
  options->effectMode = static_cast<int32_t>(state.range(0));
  g_globalConfig = options.get();
  ForgetBlendCache();

  new CAdvEffectSynesthesiaGlass();
  // The trace lines reach their steady count.
  for (int i = 0; i < 30; ++i) {
    UpdateAllTasks();
    FlushDeletedTasks();
  }
  for (auto _ : state) {
    // A story picture under the glass, half of it below the two-colour threshold.
    SetDrawBlendMode(kBlendNone, 255);
    DrawBox(0, 0, g_width / 2, g_height, GetColor(40, 60, 80), 1);
    DrawBox(g_width / 2, 0, g_width, g_height, GetColor(220, 200, 180), 1);
    ForgetBlendCache();
    UpdateAllTasks();
    DrawAllTasks();
    FlushDeletedTasks();
    benchmark::ClobberMemory();
  }

  ShutdownTaskSystem();
  g_globalConfig = nullptr;
  options.reset();
  g_userDataFolder.clear();
  std::filesystem::remove_all(folder);
  g_screenHost = ScreenHost();
  InitGraph();
}
BENCHMARK(BM_GlassFrame)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

constexpr int kStrip = 4;
constexpr uint32_t kTint = 0xFFA02C37u;  // (160, 44, 55), opaque

// A story picture: a gradient with a dark and a bright half, opaque.
std::vector<uint32_t> StoryPicture() {
  std::vector<uint32_t> pixels(static_cast<size_t>(g_width) * g_height);
  for (int y = 0; y < g_height; ++y) {
    for (int x = 0; x < g_width; ++x) {
      const uint32_t base = x < g_width / 2 ? 40 : 180;
      pixels[static_cast<size_t>(y) * g_width + x] =
          0xFF000000u | ((base + x % 40) << 16) | ((base + y % 30) << 8) | (base + 20);
    }
  }
  return pixels;
}

int Sway(int y) {
  return static_cast<int>(8.0 * std::sin(static_cast<double>(y) / 64.0));
}

void CountScreen(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * int64_t{g_width} * g_height);
}

// The kit's side: a screen without alpha holding the picture, and the capture graph.
struct KitGlassScene {
  int screen = -1;
  int capture = -1;
  KitGlassScene() {
    InitGraph();
    screen = MakeScreen(g_width, g_height, false);
    capture = MakeGraph(g_width, g_height);
    SetDrawScreen(screen);
    SetDrawBright(255, 255, 255);
    const std::vector<uint32_t> picture = StoryPicture();
    const Graph* g = FindGraph(screen);
    for (int y = 0; y < g_height; ++y) {
      std::copy_n(picture.data() + static_cast<size_t>(y) * g_width, g_width, g->Row(y));
    }
  }
  ~KitGlassScene() { InitGraph(); }
};

void BM_GlassTwoColour(benchmark::State& state) {
  KitGlassScene scene;
  for (auto _ : state) {
    GraphFilterBlt(scene.screen, scene.capture, kGraphFilterTwoColor, 100, 0u, 255,
                   kTint & 0xFFFFFFu, 255);
    benchmark::ClobberMemory();
  }
  CountScreen(state);
}
BENCHMARK(BM_GlassTwoColour)->Unit(benchmark::kMillisecond);

void BM_GlassStripsKit(benchmark::State& state) {
  KitGlassScene scene;
  for (auto _ : state) {
    GetDrawScreenGraph(0, 0, g_width, g_height, scene.capture);
    SetDrawBlendMode(kBlendPremulAlpha, 255);
    DrawBox(0, 0, g_width, g_height, kTint & 0xFFFFFFu, 1);
    for (int y = 0; y < g_height; y += kStrip) {
      DrawRectGraph(Sway(y), y, 0, y, g_width, kStrip, scene.capture, true);
    }
    benchmark::ClobberMemory();
  }
  CountScreen(state);
}
BENCHMARK(BM_GlassStripsKit)->Unit(benchmark::kMillisecond);

#ifdef KUV_HAVE_PIXMAN
void BM_GlassStripsPixman(benchmark::State& state) {
  const std::vector<uint32_t> picture = StoryPicture();
  std::vector<uint32_t> screenBits = picture, captureBits(picture.size());
  pixman_image_t* screen = pixman_image_create_bits(PIXMAN_x8r8g8b8, g_width, g_height,
                                                    screenBits.data(), g_width * 4);
  pixman_image_t* capture = pixman_image_create_bits(PIXMAN_a8r8g8b8, g_width, g_height,
                                                     captureBits.data(), g_width * 4);
  const pixman_color_t tint = {0xA0A0, 0x2C2C, 0x3737, 0xFFFF};
  const pixman_rectangle16_t whole = {0, 0, static_cast<uint16_t>(g_width),
                                      static_cast<uint16_t>(g_height)};
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_SRC, screen, nullptr, capture, 0, 0, 0, 0, 0, 0, g_width,
                             g_height);
    pixman_image_fill_rectangles(PIXMAN_OP_OVER, screen, &tint, 1, &whole);
    for (int y = 0; y < g_height; y += kStrip) {
      pixman_image_composite32(PIXMAN_OP_OVER, capture, nullptr, screen, 0, y, 0, 0, Sway(y), y,
                               g_width, kStrip);
    }
    benchmark::ClobberMemory();
  }
  pixman_image_unref(screen);
  pixman_image_unref(capture);
  CountScreen(state);
}
BENCHMARK(BM_GlassStripsPixman)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
