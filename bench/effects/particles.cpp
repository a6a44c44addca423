// 500 particle streaks, as a heavy rain draws them in one frame.
//
// BM_ParticlesKit: CAdvParticleEffect::Draw of 500 particles on a 1280x720 main screen, each a
// streak one dot thick and 8 to 32 dots long, added at its own alpha (the kit's DrawLineAA).
// BM_ParticlesPixman: pixman adding the same streaks, each the same one-dot-thick quad as two
// triangles, with a solid source at the particle's alpha.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "base/rand.h"
#include "base/task.h"
#include "display/blend_mode.h"
#include "display/particle/particle_effect.h"
#include "display/screen_host.h"
#include "kit/draw.h"
#include "kit/graph.h"

#ifdef KUV_HAVE_PIXMAN
#include <pixman.h>
#endif

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kParticles = 500;

ScreenCamera CentredCamera() {
  ScreenCamera camera;
  camera.centreX = kWidth / 2;
  camera.centreY = kHeight / 2;
  return camera;
}

struct ParticleScene {
  ParticleScene() {
    // Other effects of this program may have started the tasks or made screens: both are shared.
    setenv("KUV_HEADLESS", "1", 1);
    screen = MakeScreen(kWidth, kHeight, false);
    if (!g_taskHeap) StartTaskSystem();
    g_screenHost.screenWidth = &width;
    g_screenHost.screenHeight = &height;
    g_screenHost.camera = CentredCamera;
    CRand rand;
    rand.Seed(2024);
    // Rain falling a little to the left, spread over the screen and over depths 512..2046.
    for (int i = 0; i < kParticles; ++i) {
      auto* p = new CAdvParticleEffect();
      p->z = 512.0f + static_cast<float>(rand.Next() % 1535u);
      const float scale = p->z / kParticleScreenDepth;
      p->x = (static_cast<float>(rand.Next() % kWidth) - kWidth / 2) / scale;
      p->y = (static_cast<float>(rand.Next() % kHeight) - kHeight / 2) / scale;
      p->direction = 95.0f + static_cast<float>(rand.Next() % 100u) / 10.0f;
      p->speed = 16.0f;
      p->alpha = 0.8f;
      p->Update();
      particles.push_back(p);
    }
#ifdef KUV_HAVE_PIXMAN
    target = pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight, nullptr, 0);
    for (const CAdvParticleEffect* p : particles) AddPixmanStreak(*p);
#endif
  }
  ~ParticleScene() {
#ifdef KUV_HAVE_PIXMAN
    for (pixman_image_t* source : sources) pixman_image_unref(source);
    if (target) pixman_image_unref(target);
#endif
    g_screenHost = ScreenHost();
    for (CAdvParticleEffect* p : particles) delete p;
    DeleteGraph(screen);
  }

  void DrawKit() {
    SetDrawScreen(screen);
    SetDrawBright(255, 255, 255);
    for (CAdvParticleEffect* p : particles) p->Draw();
  }

#ifdef KUV_HAVE_PIXMAN
  // The rectangle DrawLineAA covers: the segment between the projected points, a dot thick.
  void AddPixmanStreak(const CAdvParticleEffect& p) {
    const double x1 = p.ProjectX(p.x, p.y, p.z), y1 = p.ProjectY(p.x, p.y, p.z);
    const double x2 = p.ProjectX(p.previousX, p.previousY, p.previousZ);
    const double y2 = p.ProjectY(p.previousX, p.previousY, p.previousZ);
    const double length = std::hypot(x2 - x1, y2 - y1);
    if (!(length > 0)) return;
    const double nx = -(y2 - y1) / length * 0.5, ny = (x2 - x1) / length * 0.5;
    auto point = [](double x, double y) {
      return pixman_point_fixed_t{pixman_double_to_fixed(x), pixman_double_to_fixed(y)};
    };
    const pixman_point_fixed_t a = point(x1 + nx, y1 + ny), b = point(x2 + nx, y2 + ny),
                               c = point(x2 - nx, y2 - ny), d = point(x1 - nx, y1 - ny);
    Streak streak;
    streak.triangles[0] = {a, b, c};
    streak.triangles[1] = {a, c, d};
    int alpha = static_cast<int>(p.z / kParticleScreenDepth * p.alpha * 255.0f);
    alpha = alpha > 255 ? 255 : alpha;
    const auto level = static_cast<uint16_t>(alpha * 257);
    const pixman_color_t colour{level, level, level, level};
    sources.push_back(pixman_image_create_solid_fill(&colour));
    streaks.push_back(streak);
  }

  void DrawPixman() {
    for (size_t i = 0; i < streaks.size(); ++i) {
      pixman_composite_triangles(PIXMAN_OP_ADD, sources[i], target, PIXMAN_a8, 0, 0, 0, 0, 2,
                                 streaks[i].triangles);
    }
  }

  struct Streak {
    pixman_triangle_t triangles[2];
  };
  pixman_image_t* target = nullptr;
  std::vector<pixman_image_t*> sources;
  std::vector<Streak> streaks;
#endif

  int32_t width = kWidth;
  int32_t height = kHeight;
  int screen = -1;
  std::vector<CAdvParticleEffect*> particles;
};

ParticleScene& Scene() {
  static ParticleScene scene;
  return scene;
}

void BM_ParticlesKit(benchmark::State& state) {
  ParticleScene& scene = Scene();
  ForgetBlendCache();
  for (auto _ : state) {
    scene.DrawKit();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kParticles);
}
BENCHMARK(BM_ParticlesKit)->Unit(benchmark::kMicrosecond);

#ifdef KUV_HAVE_PIXMAN
void BM_ParticlesPixman(benchmark::State& state) {
  ParticleScene& scene = Scene();
  for (auto _ : state) {
    scene.DrawPixman();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kParticles);
}
BENCHMARK(BM_ParticlesPixman)->Unit(benchmark::kMicrosecond);
#endif

}  // namespace
