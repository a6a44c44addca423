// One frame of the glass effect over a 1280x720 story picture: the glass's update and draw with
// the trace lines it keeps alive (about twenty), at the effect modes that draw the tint only (2)
// and the whole two-colour wave (3). No peer: the figure is read against the frame budget.
//
// BM_GlassFrame/2, BM_GlassFrame/3.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "adv/effects/synesthesia_glass.h"
#include "base/task.h"
#include "display/blend_mode.h"
#include "display/screen_host.h"
#include "kit/draw.h"
#include "kit/graph.h"
#include "settings/global_config.h"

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
  g_screenHost = ScreenHost();
  InitGraph();
}
BENCHMARK(BM_GlassFrame)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

}  // namespace
