// Particle emitters and particles: the rate schedule, the random directions and depths, the life
// of a particle, its projection through the camera and its streak on the screen, and bursts and
// emissions larger than the task heap.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/rand.h"
#include "base/task.h"
#include "display/blend_mode.h"
#include "display/particle/effect_host.h"
#include "display/particle/particle_effect.h"
#include "display/particle/particle_factory.h"
#include "display/screen_host.h"
#include "kit/draw.h"
#include "kit/graph.h"
#include "kit/heap.h"
#include "kit/testing.h"
#include "support/game_globals.h"
#include "support/pixels.h"

namespace {

// Runs emitters and particles as live tasks against a camera, screen size and random source that
// the fixture supplies through g_screenHost and g_effectHost. An emitter creates its particles
// itself, at construction for a burst and in Update for a rate, so the tests find them again by
// walking the task list. The camera and axis mode are globals that a test may change at any time
// before it projects or updates a particle. Most cases call Update and Draw directly and clear the
// list before the next case.
ScreenCamera g_testCamera;
uint8_t g_testAxisMode = 1;

class ParticleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartTaskSystem();
    // The fixed seed makes the random directions and depths repeat from run to run.
    rand_.Seed(1234);
    g_effectHost.rand = &rand_;
    g_screenHost.screenWidth = &width_;
    g_screenHost.screenHeight = &height_;
    g_testCamera = ScreenCamera();
    g_testCamera.centreX = 640;
    g_testCamera.centreY = 360;
    g_testAxisMode = 1;
    // Reads the global at the time of the call, so camera changes made later in a test take
    // effect.
    g_screenHost.camera = [] { return g_testCamera; };
    g_screenHost.axisMode = &g_testAxisMode;
  }
  void TearDown() override {
    // The hosts point at members of this fixture, which ends with the test, so they must not keep
    // those pointers.
    g_effectHost = EffectHost();
    g_screenHost = ScreenHost();
    ShutdownTaskSystem();
  }

  // The pointers are borrowed from the task list and end with DeleteTasksOfKind.
  static std::vector<CAdvParticleEffect*> Particles() {
    std::vector<CAdvParticleEffect*> found;
    WalkTasks([&](Task* task) {
      if (auto* p = dynamic_cast<CAdvParticleEffect*>(task)) found.push_back(p);
    });
    return found;
  }
  static CAdvParticleFactory* Burst(float burst, float spread, float depthFactor) {
    return new CAdvParticleFactory(burst, 0.0f, "", 5.0f, 90.0f, spread, 1.0f, depthFactor);
  }
  // Compares addresses only and never reads through the pointer, so it can be asked about a task
  // that has already been deleted.
  static bool Alive(const Task* task) {
    bool found = false;
    WalkTasks([&](Task* t) { found = found || t == task; });
    return found;
  }

  CRand rand_;
  int32_t width_ = 1280;
  int32_t height_ = 720;
  LogCapture log_;
};

// Particles are story effects, and the emitter, which shows nothing itself, is not one.
TEST_F(ParticleTest, ParticlesAreEffectsAndTheirEmitterIsNot) {
  Task* factory = Burst(3.0f, 0.0f, 0.0f);
  EXPECT_EQ(dynamic_cast<CAdvEffect*>(factory), nullptr);
  const std::vector<CAdvParticleEffect*> particles = Particles();
  ASSERT_EQ(particles.size(), 3u);
  for (CAdvParticleEffect* particle : particles) {
    // Through a Task pointer the cast has to look at the object's real type, where a cast from
    // CAdvParticleEffect would be settled at compile time.
    const Task* task = particle;
    EXPECT_NE(dynamic_cast<const CAdvEffect*>(task), nullptr);
    EXPECT_EQ(task->kind, kParticleKind);
    EXPECT_EQ(task->GetPriority(), kParticlePriority);
  }
}

// Below 100 the rate sets the idle updates between single particles: 98 leaves two and 99.5 leaves
// one. From 100 up every update emits, and 150 gives 150 - 99 = 51 particles at a time.
TEST_F(ParticleTest, RateSetsTheEmissionSchedule) {
  struct Case {
    float rate;
    std::vector<int> madePerUpdate;
  } cases[] = {
      {99.5f, {1, 0, 1, 0, 1}},
      {98.0f, {1, 0, 0, 1, 0}},
      {100.0f, {1, 1, 1, 1, 1}},
      {150.0f, {51, 51, 51, 51, 51}},
  };
  for (const Case& c : cases) {
    auto* factory = new CAdvParticleFactory(0.0f, c.rate, "", 1.0f, 0.0f, 0.0f, 1.0f, 0.0f);
    std::vector<int> made;
    for (size_t i = 0; i < c.madePerUpdate.size(); ++i) {
      // The emitter has the particle kind too, so only the difference between two counts gives the
      // number of new particles.
      const int before = CountTasksOfKind(kParticleKind);
      factory->Update();
      made.push_back(CountTasksOfKind(kParticleKind) - before);
    }
    EXPECT_EQ(made, c.madePerUpdate) << c.rate;
    // Removes the emitter along with its particles, so factory must not be used after this.
    DeleteTasksOfKind(kParticleKind);
  }

  // Rates far outside what a script means stay whole numbers in range.
  for (float rate : {3e9f, -3e9f, 1e38f, -1e38f, NAN}) {
    // Converting NaN or a float beyond the int range, such as 3e9, straight to an integer is
    // undefined in C++, so the rate has to be bounded first.
    const ParticleRate r = ParticleRateFor(rate);
    EXPECT_GE(r.interval, 0) << rate;
    EXPECT_GE(r.perEmission, 1) << rate;
  }
}

TEST_F(ParticleTest, EmittedParticlesComeFromTheSideOppositeTheirDirection) {
  // Travelling down the screen: they start a screen width above its centre, within 45 degrees.
  auto* factory = new CAdvParticleFactory(0.0f, 150.0f, "", 1.0f, 90.0f, 0.0f, 1.0f, 0.0f);
  factory->Update();
  const std::vector<CAdvParticleEffect*> made = Particles();
  ASSERT_EQ(made.size(), 51u);
  for (const CAdvParticleEffect* p : made) {
    const float distance = std::hypot(p->x, p->y);
    EXPECT_NEAR(distance, 1280.0f, 1.0f);
    // Up the screen is negative y. At 45 degrees off the vertical y is about -905, and the extra
    // half degree moves the limit to about -897 to allow for rounding.
    EXPECT_LT(p->y, -1280.0f * std::cos(45.5f * 3.14159265f / 180.0f));
  }
}

TEST_F(ParticleTest, SpreadBoundsEachDirectionInTenthsOfADegree) {
  struct Case {
    float spread;
    // The upper end is left out: a spread of 30 around 90 runs from 60.0 to 119.9, which is 600
    // steps of a tenth.
    float lowest, highest;
  } cases[] = {{0.0f, 90.0f, 90.0f}, {30.0f, 60.0f, 119.9f}};
  for (const Case& c : cases) {
    Burst(2000.0f, c.spread, 0.0f);
    // With no particles these values would stay as they are and fail the closeness checks after
    // the loop.
    float lo = 1e9f, hi = -1e9f;
    for (const CAdvParticleEffect* p : Particles()) {
      lo = std::min(lo, p->direction);
      hi = std::max(hi, p->direction);
      const float tenths = (p->direction - 90.0f) * 10.0f;
      EXPECT_NEAR(tenths, std::round(tenths), 1e-3f) << c.spread;
    }
    EXPECT_GE(lo, c.lowest - 1e-4f) << c.spread;
    EXPECT_LE(hi, c.highest + 1e-4f) << c.spread;
    // 2000 draws over 600 tenths reach both ends' neighbourhood.
    EXPECT_LT(lo, c.lowest + 1.0f) << c.spread;
    EXPECT_GT(hi, c.highest - 1.0f) << c.spread;
    DeleteTasksOfKind(kParticleKind);
  }
}

TEST_F(ParticleTest, DepthFactorSpreadsDepthsAndDimsTheFarOnes) {
  // Depths lie around 1024 by 1024 times the factor, upper end left out, so 0.5 gives 512 to 1535.
  // A factor of 1 stops at 1 and never reaches 0; 7 acts like 1 and -0.5 like 0.
  struct Case {
    float depthFactor;
    float nearest, farthest;
  } cases[] = {
      {0.0f, 1024.0f, 1024.0f}, {0.5f, 512.0f, 1535.0f},   {1.0f, 1.0f, 2046.0f},
      {7.0f, 1.0f, 2046.0f},    {-0.5f, 1024.0f, 1024.0f},
  };
  for (const Case& c : cases) {
    Burst(2000.0f, 0.0f, c.depthFactor);
    float lo = 1e9f, hi = -1e9f;
    for (CAdvParticleEffect* p : Particles()) {
      lo = std::min(lo, p->z);
      hi = std::max(hi, p->z);
      // Placed on the area twice the screen whatever its depth.
      const int32_t x = p->ProjectX(p->x, p->y, p->z), y = p->ProjectY(p->x, p->y, p->z);
      // Twice 1280 x 720 around the centre (640, 360) gives 640 - 1280 = -640 to 1920 across and
      // -360 to 1080 down.
      EXPECT_TRUE(x >= -640 && x <= 1920 && y >= -360 && y <= 1080) << x << ", " << y;
      // Without this, the blend values read after Draw could be left over from the particle
      // before.
      ForgetBlendCache();
      p->alpha = 0.5f;
      p->Draw();
      EXPECT_EQ(g_blendKind, 1);
      // The alpha of 0.5 keeps even the largest depth in range: 2046 gives 254, 1024 gives 127 and
      // 512 gives 63.
      EXPECT_EQ(g_blendAlpha, static_cast<int32_t>(p->z / 1024.0f * 0.5f * 255.0f));
    }
    EXPECT_GE(lo, c.nearest) << c.depthFactor;
    EXPECT_LE(hi, c.farthest) << c.depthFactor;
    EXPECT_LT(lo, c.nearest + 8.0f) << c.depthFactor;
    EXPECT_GT(hi, c.farthest - 8.0f) << c.depthFactor;
    DeleteTasksOfKind(kParticleKind);
  }
  ForgetBlendCache();
}

TEST_F(ParticleTest, KeepsItsAlphaFor720UpdatesThenFadesAndGoes) {
  auto* p = new CAdvParticleEffect();
  p->alpha = 1.0f;
  for (int i = 0; i < 720; ++i) p->Update();
  EXPECT_EQ(p->alpha, 1.0f);
  p->Update();
  EXPECT_EQ(p->alpha, 1.0f - 0.01f);
  int updates = 721;
  while (Alive(p)) {
    // Also ends the loop if a particle whose alpha has run out were not deleted.
    ASSERT_GT(p->alpha, 0.0f);
    p->Update();
    ++updates;
  }
  // A hundred float steps of 0.01 leave a trace above 0, so the 101st step deletes it.
  EXPECT_EQ(updates, 821);
}

// The limit is 2 x 1280 = 2560 times the sum of zoom and zoom shake: 5120 at zoom 2, and 3840 at 1
// + 0.5, which 3838 + 2 just reaches without leaving.
TEST_F(ParticleTest, LeavesTwoZoomedScreensOut) {
  struct Case {
    float zoomX, zoomShakeX;
    float startX;
    bool gone;
  } cases[] = {
      {1.0f, 0.0f, 2558.0f, false},  // 2560 is still inside
      {1.0f, 0.0f, 2559.0f, true},
      {2.0f, 0.0f, 2559.0f, false},
      {1.0f, 0.5f, 3838.0f, false},
  };
  for (const Case& c : cases) {
    g_testCamera.zoomX = c.zoomX;
    g_testCamera.zoomShakeX = c.zoomShakeX;
    auto* p = new CAdvParticleEffect();
    p->x = c.startX;
    p->speed = 2.0f;
    p->Update();
    EXPECT_EQ(!Alive(p), c.gone) << c.zoomX << " " << c.startX;
    DeleteTasksOfKind(kParticleKind);
  }
}

TEST_F(ParticleTest, ProjectsThroughTheCamera) {
  // At rest 640 + 100.5 is cut to 740, and half depth halves the offset to 50.25, giving 690.
  // Turning by 90 degrees maps (x, y) to (-y, x), so 640 - 50.5 gives 589.
  struct Case {
    const char* what;
    void (*set)(ScreenCamera&);
    float z;
    int32_t x, y;
  } cases[] = {
      {"at rest", [](ScreenCamera&) {}, 1024.0f, 740, 410},
      {"half depth", [](ScreenCamera&) {}, 512.0f, 690, 385},
      {"without axis mode", [](ScreenCamera&) { g_testAxisMode = 0; }, 1024.0f, 739, 409},
      {"zoomed", [](ScreenCamera& c) { c.zoomX = c.zoomY = 2.0f; }, 1024.0f, 841, 461},
      {"moved and shaken",
       [](ScreenCamera& c) {
         c.x = 20.0f;
         // The shake loses its fraction before it is added: 740.5 - 20 - 10 gives 710, where the
         // full 10.7 would give 709.
         c.shakeX = 10.7f;
         c.y = -5.0f;
       },
       1024.0f, 710, 415},
      {"screen moved",
       [](ScreenCamera& c) {
         // Cut toward zero as well, so the screen moves by 5 and -3: 745.5 and 407.5 become 745
         // and 407.
         c.screenX = 5.9f;
         c.screenY = -3.9f;
       },
       1024.0f, 745, 407},
      {"turned a quarter", [](ScreenCamera& c) { c.angle = 90.0f; }, 1024.0f, 589, 460},
  };
  for (const Case& c : cases) {
    g_testCamera = ScreenCamera();
    g_testCamera.centreX = 640;
    g_testCamera.centreY = 360;
    // One case switches the axis mode off, so it is restored along with the camera.
    g_testAxisMode = 1;
    c.set(g_testCamera);
    const CAdvParticleEffect* p = new CAdvParticleEffect();
    EXPECT_EQ(p->ProjectX(100.5f, 50.5f, c.z), c.x) << c.what;
    EXPECT_EQ(p->ProjectY(100.5f, 50.5f, c.z), c.y) << c.what;
  }
}

TEST_F(ParticleTest, DrawsAStreakFromWhereItIsToWhereItWas) {
  InitGraph();
  const int screen = MakeScreen(1280, 720);
  SetDrawScreen(screen);
  struct Case {
    float z;
    // One update at speed 10 moves the particle from column 640 to 650; at half depth the streak
    // is 5 columns long and its alpha is 127.
    int endX;  // the streak covers columns 640 .. endX - 1
    int alpha;
  } cases[] = {{1024.0f, 650, 255}, {512.0f, 645, 127}};
  for (const Case& c : cases) {
    ClearDrawScreen();
    ForgetBlendCache();
    auto* p = new CAdvParticleEffect();
    p->z = c.z;
    p->speed = 10.0f;
    p->Update();
    p->Draw();
    // A streak one dot thick along y = 360 covers half of rows 359 and 360.
    const int coverage = (8 * 255 + 8) / 16;
    // Blend alpha is applied first, then the coverage of 128, so the full-depth streak has level
    // 128 on both rows.
    const auto level = static_cast<uint8_t>(Div255(Div255(255 * c.alpha) * coverage));
    const KitPixel lit{level, level, level, 255}, dark{0, 0, 0, 255};
    for (int row : {359, 360}) {
      EXPECT_EQ(KitTestReadPixel(screen, 640, row), lit) << c.z;
      EXPECT_EQ(KitTestReadPixel(screen, c.endX - 1, row), lit) << c.z;
      EXPECT_EQ(KitTestReadPixel(screen, 639, row), dark) << c.z;
      EXPECT_EQ(KitTestReadPixel(screen, c.endX, row), dark) << c.z;
    }
    EXPECT_EQ(KitTestReadPixel(screen, 645, 361), dark) << c.z;
    delete p;
  }
  ForgetBlendCache();
  InitGraph();
}

TEST_F(ParticleTest, BurstsAndEmissionsStopWhereTheTaskHeapEnds) {
  // A heap of 1 MiB: the full one ends the same way, only later, since each new task walks the
  // list past every particle before it.
  ShutdownTaskSystem();
  // Replaces the heap that SetUp made, which is why the task system is shut down first.
  g_taskHeap = CreateBlockHeap(1 << 20);
  // Both the burst and the rate are past the int32 range and far more than 1 MiB can hold.
  auto* factory = new CAdvParticleFactory(1e12f, 3e9f, "", 1.0f, 0.0f, 0.0f, 1.0f, 0.0f);
  ASSERT_NE(factory, nullptr);
  // Takes off the emitter, which is counted under the same kind.
  const int32_t made = CountTasksOfKind(kParticleKind) - 1;
  EXPECT_GT(made, 1000);
  // The heap stays full: the emission gives up at once, and the log says so once.
  factory->Update();
  factory->Update();
  EXPECT_EQ(CountTasksOfKind(kParticleKind) - 1, made);
  const std::string logged = g_pendingLogText;
  const std::string line = "The task heap is full";
  ASSERT_NE(logged.find(line), std::string::npos);
  // Searches again from one character past the first hit, so a second copy of the line would be
  // found.
  EXPECT_EQ(logged.find(line, logged.find(line) + 1), std::string::npos);
}

TEST_F(ParticleTest, ARainChangesInPlaceWithoutABurst) {
  auto* factory = new CAdvParticleFactory(0.0f, 98.0f, "", 1.0f, 90.0f, 0.0f, 1.0f, 0.0f);
  factory->Update();
  ASSERT_EQ(factory->countdown, 2);
  // The new burst of 500 is stored but not fired: the count stays at 2, the emitter and its one
  // particle. The running countdown is kept although the new interval is 0.
  factory->Change(500.0f, 120.0f, 3.0f, 45.0f, 10.0f, 0.25f, 0.5f);
  EXPECT_EQ(CountTasksOfKind(kParticleKind), 2);
  EXPECT_EQ(factory->countdown, 2);
  EXPECT_EQ(factory->interval, 0);
  // 120 - 99 = 21 particles per emission, and they start opposite the new direction, at 45 - 180 =
  // -135 degrees.
  EXPECT_EQ(factory->perEmission, 21);
  EXPECT_EQ(factory->spawnAngle, -135.0f);
  EXPECT_EQ(factory->burst, 500.0f);
}

}  // namespace
