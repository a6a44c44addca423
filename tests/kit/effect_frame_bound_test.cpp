// What a frame of effects may take, whatever the files ask: the clock that ends an update or the
// draws once their share of the frame's time is spent (a load on the frame's thread taking from
// it), each drawn effect's fair share of the frame's work, the priced work of turbulence and
// curves, memory the system refuses, and the cut said once per file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "card_effects.h"
#include "effect_builder.h"
#include "kit/draw.h"
#include "kit/effect.h"
#include "kit/effect/effect_manager.h"
#include "kit/effect/play/effect_update_budget.h"
#include "kit/effect/render/effect_render.h"
#include "kit/effect/values/effect_nurbs.h"
#include "kit/graph.h"
#include "kit/kit_fixture.h"
#include "kit/system.h"
#include "kit/testing.h"

namespace {

constexpr int64_t kMillisecond = 1'000'000;

std::vector<std::string> g_lines;
// The injected clock: each reading moves it on by g_step, and from the g_jumpAt-th reading on it
// stands a second later.
int64_t g_now = 0, g_step = 0;
int g_reads = 0, g_jumpAt = -1;
int64_t TestClock() {
  const int64_t now = g_now + (g_jumpAt >= 0 && g_reads >= g_jumpAt ? 1000 * kMillisecond : 0);
  ++g_reads;
  g_now += g_step;
  return now;
}

class EffectFrameBound : public KitFixture {
 protected:
  void SetUp() override {
    KitFixture::SetUp();
    g_lines.clear();
    g_now = g_step = 0;
    g_reads = 0;
    g_jumpAt = -1;
    SetKitLogSink([](KitLogLevel, const char* line) { g_lines.push_back(line); });
    manager_ = CreateEffectManager(8000);
    ASSERT_NE(manager_, nullptr);
    SetEffectProjection2D(manager_, 1280, 720);
    SetEffectClock(manager_, TestClock);
    screen_ = MakeScreen(1280, 720, false);
  }
  void TearDown() override {
    DeleteGraph(screen_);
    DestroyEffectManager(manager_);
    SetKitLogSink(nullptr);
    KitFixture::TearDown();
  }

  int Play(const EffectData& data, const std::string& name, float speed = 1) {
    const int handle = LoadEffectData(manager_, data, name, 1);
    EXPECT_GE(handle, 0);
    PlayEffect(manager_, handle, 640, -360, 0);
    SetEffectSpeed(manager_, handle, speed);
    return handle;
  }
  // The clock jumps past every share at its `reads`-th reading from now on.
  static void JumpAfter(int reads) { g_jumpAt = g_reads + reads; }
  static void Still() { g_jumpAt = -1; }
  // Draws the layers in turn over a picture covering the screen (their draws are recorded and
  // not run); returns what each drew.
  std::vector<size_t> Draw(const std::vector<int>& layers) {
    SetDrawScreen(screen_);
    DrawBox(0, 0, 1280, 720, GetColor(0, 0, 0), 1);
    std::vector<size_t> drawn;
    for (int layer : layers) {
      KitTestRecordEffectDraws(manager_, layer, true);
      BeginEffectRender(manager_);
      DrawEffect(manager_, layer);
      EndEffectRender(manager_);
      drawn.push_back(KitTestLastEffectDraw(manager_, layer).size());
    }
    return drawn;
  }
  static int Lines(const std::string& part) {
    int n = 0;
    for (const std::string& line : g_lines) n += line.find(part) != std::string::npos;
    return n;
  }

  EffectManager* manager_ = nullptr;
  int screen_ = -1;
};

// Sprites of `size` pixels, `count` of them born at once (endless with 0), living long.
EffectData Sprites(int32_t count, float size) {
  EffectData data = MakeEffect();
  const int sprite = AddEffectSprite(data, 0, -1);
  EffectNode& node = data.nodes[static_cast<size_t>(sprite)];
  SetEffectSpawning(node, count > 0 ? count : 2147483647, 0, 1000, 1000);
  SetEffectSize(node, size);
  return data;
}

TEST_F(EffectFrameBound, AClockPastTheUpdatesShareEndsItAndTheRestWaitsForTheNextUpdate) {
  const int fill = Play(Sprites(0, 4), "fill.efk");
  // The clock jumps a few hundred spawns into the first update.
  JumpAfter(3);
  UpdateEffectManager(manager_, 1.0f);
  const int made = EffectPoolUsed(manager_);
  EXPECT_GT(made, 0);
  EXPECT_LT(made, 2000);
  EXPECT_EQ(Lines("fill.efk: the effects' update had taken its share of the frame's time"), 1);
  // With time again the next update goes on where it stopped: the pool fills and the sprites made
  // before age (they are drawn, which only updated instances are).
  Still();
  UpdateEffectManager(manager_, 1.0f);
  EXPECT_EQ(EffectPoolUsed(manager_), 8000);
  EXPECT_EQ(Draw({fill})[0], 7999u);  // the root draws nothing
  // Cut again: said once per file.
  JumpAfter(3);
  UpdateEffectManager(manager_, 1.0f);
  EXPECT_EQ(Lines("share of the frame's time"), 1);
}

TEST_F(EffectFrameBound, AClockPastTheDrawsShareEndsThemAndTheNextFrameDrawsWhole) {
  const int sprites = Play(Sprites(3000, 8), "many.efk");
  UpdateEffectManager(manager_, 1.0f);
  EXPECT_EQ(Draw({sprites})[0], 3000u);
  // The clock jumps at the draw's first check, a few hundred triangles in (its start reads the
  // clock as the time that passes and as the time worked).
  JumpAfter(2);
  const size_t cut = Draw({sprites})[0];
  EXPECT_GT(cut, 0u);
  EXPECT_LT(cut, 300u);
  ASSERT_EQ(Lines("left undrawn"), 1);
  EXPECT_EQ(Lines("many.efk: " + std::to_string(6000 - 2 * cut) +
                  " of its 6000 triangles left undrawn this frame: the frame's effects had taken "
                  "their share of the frame's time"),
            1);
  Still();
  UpdateEffectManager(manager_, 1.0f);
  EXPECT_EQ(Draw({sprites})[0], 3000u);
}

TEST_F(EffectFrameBound, AFrameSetAsideByTheSystemIsNotCut) {
  // The time that passes jumps a second within the update and the draw, while the thread works
  // as fast as ever: nothing is cut, since cutting would not give that second back.
  SetEffectClock(manager_, TestClock, [] { return int64_t{0}; });
  const int sprites = Play(Sprites(3000, 8), "many.efk");
  JumpAfter(3);
  UpdateEffectManager(manager_, 1.0f);
  EXPECT_EQ(EffectPoolUsed(manager_), 3001);
  JumpAfter(2);
  EXPECT_EQ(Draw({sprites})[0], 3000u);
  EXPECT_EQ(Lines("share of the frame's time"), 0);
}

TEST_F(EffectFrameBound, SmallEffectsDrawnInTurnAreHeldToTheDrawsShareTogether) {
  // Twenty layers of ten sprites, each draw far fewer triangles than the clock is read after, on
  // a clock that moves 5 ms at every reading: the first layer's draw takes its share and more,
  // and the others find the frame's time spent.
  std::vector<int> layers;
  for (int k = 0; k < 20; ++k) layers.push_back(Play(Sprites(10, 8), "small.efk"));
  UpdateEffectManager(manager_, 1.0f);
  g_step = 5 * kMillisecond;
  const std::vector<size_t> drawn = Draw(layers);
  EXPECT_EQ(drawn[0], 10u);
  EXPECT_EQ(std::count(drawn.begin(), drawn.end(), 0u), 19);
  EXPECT_EQ(Lines("small.efk: 20 of its 20 triangles left undrawn this frame: the frame's effects "
                  "had taken their share of the frame's time"),
            1);
}

TEST_F(EffectFrameBound, ALoadOnTheFramesThreadTakesItsTimeFromTheFramesEffects) {
  const int sprites = Play(Sprites(3000, 8), "many.efk");
  UpdateEffectManager(manager_, 1.0f);
  ASSERT_EQ(Draw({sprites})[0], 3000u);
  // A load that takes 70 ms: more than the update's share and the draws' together.
  g_step = 70 * kMillisecond;
  const int slow = LoadEffectData(manager_, Sprites(0, 4), "slow.efk", 1);
  g_step = 0;
  PlayEffect(manager_, slow, 640, -360, 0);
  UpdateEffectManager(manager_, 1.0f);
  EXPECT_LT(EffectPoolUsed(manager_), 3000 + 1000);
  for (const char* file : {"many.efk", "slow.efk"})
    EXPECT_EQ(Lines(std::string(file) + ": the effects' update had taken its share"), 1) << file;
  EXPECT_LT(Draw({sprites})[0], 300u);
  EXPECT_EQ(Lines("the frame's effects had taken their share of the frame's time"), 1);
  // The frame after has its whole time.
  UpdateEffectManager(manager_, 1.0f);
  EXPECT_EQ(EffectPoolUsed(manager_), 8000);
  EXPECT_EQ(Draw({sprites})[0], 3000u);
}

TEST_F(EffectFrameBound, AnEffectDrawnBesideAHostileOneAfterItStillDrawsWhole) {
  // A layer of screen-sized sprites that asks for far more than the frame may fill, drawn first;
  // then the sample's card battle's end (Benediction, at half speed, as the battle plays it),
  // through its whole run.
  const int hostile = Play(Sprites(300, 2000), "hostile.efk");
  EffectData ending;
  for (const card_effects::CardEffect& e : card_effects::CardEffects())
    if (std::string(e.name) == "Benediction.efk") ending = e.make();
  ASSERT_GT(ending.nodes.size(), 1u);
  const int benediction = Play(ending, "Benediction.efk", 0.5f);
  size_t drawn = 0;
  for (int frame = 0; frame < 400 && EffectExists(manager_, benediction); ++frame) {
    UpdateEffectManager(manager_, 1.0f);
    const std::vector<size_t> counts = Draw({hostile, benediction});
    EXPECT_GT(counts[0], 0u);
    drawn += counts[1];
  }
  EXPECT_FALSE(EffectExists(manager_, benediction));
  EXPECT_GT(drawn, 0u);
  EXPECT_EQ(Lines("hostile.efk: "), 1);
  EXPECT_EQ(Lines("left undrawn"), 1) << "nothing of Benediction is";
}

TEST_F(EffectFrameBound, AnEffectNeedingMoreThanAFairShareTakesWhatTheOthersLeave) {
  // A hundred sprites of 200 pixels, drawn first, beside nine effects of a few small sprites: a
  // fair tenth of the frame's filling is too little for it, what the others leave is enough.
  const int large = Play(Sprites(100, 200), "large.efk");
  std::vector<int> small;
  for (int k = 0; k < 9; ++k) small.push_back(Play(Sprites(5, 8), "small.efk"));
  for (int frame = 0; frame < 4; ++frame) {
    UpdateEffectManager(manager_, 1.0f);
    const std::vector<size_t> drawn = Draw({large, small[0], small[1], small[2], small[3], small[4],
                                            small[5], small[6], small[7], small[8]});
    for (size_t k = 1; k < drawn.size(); ++k) EXPECT_EQ(drawn[k], 5u) << frame;
    // The first frame, before any drew, keeps a fair share for each.
    if (frame == 0) continue;
    EXPECT_EQ(drawn[0], 100u) << frame;
    EXPECT_GT(EffectDrawWorkSpent(manager_), kEffectFrameWork / 10) << frame;
    EXPECT_LT(EffectDrawWorkSpent(manager_), kEffectFrameWork / 2) << frame;
  }
}

TEST_F(EffectFrameBound, ACutIsSaidOncePerFileHoweverOftenTheFileIsLoaded) {
  // Five nodes spawning without end: more children than an update may make, and more than a node
  // may.
  EffectData greedy = MakeEffect();
  for (int i = 0; i < 5; ++i) {
    const int sprite = AddEffectSprite(greedy, 0, -1);
    SetEffectSpawning(greedy.nodes[static_cast<size_t>(sprite)], 2147483647, 0, 2, 2);
  }
  // Loaded again every other frame, the one before released, as a script's effect every other
  // frame does.
  int handle = -1;
  for (int frame = 0; frame < 20; ++frame) {
    if (frame % 2 == 0) {
      ReleaseEffect(manager_, handle);
      handle = Play(greedy, "greedy.efk");
    }
    UpdateEffectManager(manager_, 1.0f);
  }
  EXPECT_EQ(Lines("greedy.efk: "), 1);
  // Another file says its own.
  Play(greedy, "other.efk");
  UpdateEffectManager(manager_, 1.0f);
  EXPECT_EQ(Lines("other.efk: "), 1);
}

TEST_F(EffectFrameBound, MemoryTheSystemRefusesSkipsChildrenWithOneLine) {
  // The pool's first blocks hold about a hundred instances and several hundred groups: sprites
  // of no children run out of instances first, sprites of twelve child nodes out of groups.
  for (int children : {0, 12}) {
    SCOPED_TRACE(children);
    EffectManager* manager = CreateEffectManager(8000);
    SetEffectProjection2D(manager, 1280, 720);
    g_lines.clear();
    EffectData greedy = Sprites(0, 4);
    for (int k = 0; k < children; ++k) {
      const int spark = AddEffectSprite(greedy, 1, -1);
      SetEffectSpawning(greedy.nodes[static_cast<size_t>(spark)], 1, 1, 10, 10);
    }
    // A small effect first, so the pool has made its first blocks.
    const int small = LoadEffectData(manager, Sprites(10, 4), "small.efk", 1);
    PlayEffect(manager, small, 640, -360, 0);
    UpdateEffectManager(manager, 1.0f);
    ASSERT_EQ(EffectLiveInstanceCount(manager, small), 11);
    RefuseEffectMemory(manager, true);
    const int handle = LoadEffectData(manager, greedy, "greedy.efk", 1);
    PlayEffect(manager, handle, 640, -360, 0);
    for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(UpdateEffectManager(manager, 1.0f), 0);
    const int refused = EffectPoolUsed(manager);
    EXPECT_LT(refused, 1000);
    EXPECT_TRUE(EffectExists(manager, handle));
    EXPECT_EQ(EffectLiveInstanceCount(manager, small), 11) << "what was made plays on";
    EXPECT_EQ(Lines("the system refuses the effects' pool more memory"), 1);
    // Memory again: the pool grows on.
    RefuseEffectMemory(manager, false);
    UpdateEffectManager(manager, 1.0f);
    EXPECT_GT(EffectPoolUsed(manager), refused);
    EXPECT_EQ(Lines("the system refuses"), 1);
    DestroyEffectManager(manager);
  }
}

// Sprites drifting right under turbulence fields of `mode` (0 simple, 1 curl) and 8 octaves.
EffectData Turbulent(int32_t count, int fields, int32_t mode) {
  EffectData data = Sprites(count, 4);
  EffectNode& node = data.nodes[1];
  SetEffectMotion(node, EffectRange3({-600, -300, 0}, {600, 300, 0}), EffectAt(1, 0));
  for (int i = 0; i < fields; ++i) {
    EffectForceField f;
    f.kind = 1;
    f.power = 30;
    f.turbulenceMode = mode;
    f.turbulenceSeed = 7 + i;
    f.turbulenceScale = 0.02f;
    f.turbulenceOctave = 8;
    node.forces.push_back(f);
  }
  return data;
}

TEST_F(EffectFrameBound, ANodePlaysItsFirstTurbulenceFieldAndTheirWorkIsPriced) {
  // Fields past a node's first move nothing and are said once a load.
  struct Run {
    int handle;
    std::vector<KitTestEffectInstance> drawn;
  };
  Run runs[2];
  for (int fields : {1, 4}) {
    EffectManager* other = CreateEffectManager(8000);
    SetEffectProjection2D(other, 1280, 720);
    Run& run = runs[fields == 1 ? 0 : 1];
    run.handle = LoadEffectData(other, Turbulent(50, fields, 1), "swirl.efk", 1);
    PlayEffect(other, run.handle, 640, -360, 0);
    SetEffectRandomSeed(other, run.handle, 5);
    for (int frame = 0; frame < 20; ++frame) UpdateEffectManager(other, 1.0f);
    KitTestRecordEffectDraws(other, run.handle, true);
    BeginEffectRender(other);
    DrawEffect(other, run.handle);
    EndEffectRender(other);
    run.drawn = KitTestLastEffectDraw(other, run.handle);
    DestroyEffectManager(other);
  }
  ASSERT_EQ(runs[0].drawn.size(), 50u);
  ASSERT_EQ(runs[1].drawn.size(), 50u);
  for (size_t i = 0; i < 50; ++i) {
    EXPECT_EQ(runs[0].drawn[i].x, runs[1].drawn[i].x) << i;
    EXPECT_EQ(runs[0].drawn[i].y, runs[1].drawn[i].y) << i;
  }
  EXPECT_EQ(Lines("swirl.efk: turbulence fields past a node's first are not played"), 1);
  // A full pool under the dearest turbulence asks for more work than an update has: the effect
  // spends its half of it, the rest of its fields wait, and that is said once; a second such
  // effect takes the other half, so one never leaves another nothing.
  Play(Turbulent(8000, 1, 1), "storm.efk");
  for (int frame = 0; frame < 3; ++frame) {
    UpdateEffectManager(manager_, 1.0f);
    const int64_t work = LastEffectUpdateWork(manager_).instanceWork;
    EXPECT_GT(work, EffectUpdateBudget::kInstanceWork / 2 * 9 / 10);
    EXPECT_LE(work, EffectUpdateBudget::kInstanceWork / 2);
  }
  EXPECT_EQ(Lines("storm.efk: its turbulence and curves ask for more than"), 1);
  Play(Turbulent(200, 1, 1), "gale.efk");
  for (int frame = 0; frame < 3; ++frame) UpdateEffectManager(manager_, 1.0f);
  EXPECT_GT(LastEffectUpdateWork(manager_).instanceWork,
            EffectUpdateBudget::kInstanceWork / 2 * 11 / 10);
}

// A curve of `order` through `points`, with knots running 0, 1, 2, ... (or as given).
EffectCurveFile Curve(int32_t order, const std::vector<EffectVec3>& points,
                      std::vector<double> knots = {}) {
  EffectCurveFile curve;
  curve.order = order;
  for (const EffectVec3& p : points) curve.points.push_back({p.x, p.y, p.z, 1});
  if (knots.empty()) {
    for (size_t k = 0; k < points.size() + static_cast<size_t>(order); ++k)
      knots.push_back(static_cast<double>(k));
  }
  curve.knots = knots;
  return curve;
}

TEST_F(EffectFrameBound, APointOnACurveIsFoundAmongItsKnotsHoweverLongTheCurve) {
  // Order 2 is the polyline through the points; with knots 0..n+1 its span runs from knot 1 to
  // knot n, point k at k - 1. A hundred thousand points along a zigzag.
  std::vector<EffectVec3> zigzag;
  for (int k = 0; k < 100000; ++k)
    zigzag.push_back({static_cast<float>(k), static_cast<float>(k % 2), 0});
  const EffectCurveFile line = Curve(2, zigzag);
  const EffectNurbs nurbs = PrepareEffectNurbs(line);
  ASSERT_TRUE(nurbs.fits);
  EXPECT_NEAR(nurbs.length, 99999 * std::sqrt(2.0), 0.05);
  struct Case {
    float share, x, y;
  };
  for (const Case& c : {Case{0, 0, 0}, Case{1, 99999, 1}, Case{0.5f, 49999.5f, 0.5f},
                        Case{70001.25f / 99999, 70001.25f, 0.75f}}) {
    const EffectVec3 p = EffectNurbsPoint(nurbs, c.share);
    EXPECT_NEAR(p.x, c.x, 0.02f) << c.share;
    EXPECT_NEAR(p.y, c.y, 0.02f) << c.share;
  }
  // A quadratic Bezier: (1 - t)^2 a + 2 t (1 - t) b + t^2 c.
  const EffectCurveFile arc = Curve(3, {{0, 0, 0}, {1, 2, 0}, {2, 0, 0}}, {0, 0, 0, 1, 1, 1});
  const EffectNurbs bezier = PrepareEffectNurbs(arc);
  const EffectVec3 half = EffectNurbsPoint(bezier, 0.5f);
  EXPECT_FLOAT_EQ(half.x, 1);
  EXPECT_FLOAT_EQ(half.y, 1);
  // Knots that fall, or are no numbers, make no curve: every point is the origin.
  for (double bad : {-1.0, std::nan("")}) {
    const EffectCurveFile zag = Curve(2, {{0, 0, 0}, {5, 5, 0}, {9, 0, 0}}, {0, 1, 2, bad, 4});
    const EffectNurbs broken = PrepareEffectNurbs(zag);
    EXPECT_FALSE(broken.fits) << bad;
    const EffectVec3 p = EffectNurbsPoint(broken, 0.75f);
    EXPECT_EQ(p.x, 0) << bad;
    EXPECT_EQ(p.y, 0) << bad;
  }
}

}  // namespace
