// What a frame of effects may take, whatever the files ask: the clock that ends an update or the
// draws once their share of the frame's time is spent past their floors of priced work, each drawn
// effect's fair share of the frame's work, floor and time, the priced work of turbulence and
// curves, who a cut leaves out from frame to frame, memory the system refuses, and the cut said
// once per file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "card_effects.h"
#include "effect_builder.h"
#include "effect_examples.h"
#include "effect_textures.h"
#include "kit/draw.h"
#include "kit/effect.h"
#include "kit/effect/effect_manager.h"
#include "kit/effect/play/effect_update_budget.h"
#include "kit/effect/render/effect_render.h"
#include "kit/effect/values/effect_nurbs.h"
#include "kit/frame_governor.h"
#include "kit/graph.h"
#include "kit/kit_fixture.h"
#include "kit/system.h"
#include "kit/testing.h"
#include "story_effect.h"
#include "support/temp_folder.h"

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
  // Every frame looks slow: each reading of the clock is a second past the one before, on the
  // time that passes and on the time worked.
  static void Slow(bool slow) { g_step = slow ? 1000 * kMillisecond : 0; }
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

TEST_F(EffectFrameBound, PastItsFloorAnUpdateEndsWithinAReadingOfTheClockAndTheRestWaits) {
  const int fill = Play(Sprites(0, 4), "fill.efk");
  // The clock jumps past every share at its first reading in the update, after the two that start
  // it: the effect spawns what its floor pays for (half the update's, as it plays alone), and at
  // most a reading's worth more.
  JumpAfter(2);
  UpdateEffectManager(manager_, 1.0f);
  const int made = EffectPoolUsed(manager_);
  const int64_t spawn = EffectUpdateBudget::kSpawnWork;
  EXPECT_GE(made, kEffectUpdateFloor / 2 / spawn - 1);
  EXPECT_LE(made, (kEffectUpdateFloor / 2 + EffectUpdateBudget::kWorkPerReading) / spawn + 1);
  EXPECT_EQ(Lines("fill.efk: the effects' update had taken its share of the frame's time"), 1);
  // With time again the next update goes on where it stopped: the pool fills and the sprites made
  // before age (they are drawn, which only updated instances are).
  Still();
  UpdateEffectManager(manager_, 1.0f);
  EXPECT_EQ(EffectPoolUsed(manager_), 8000);
  EXPECT_EQ(Draw({fill})[0], 7999u);  // the root draws nothing
  // Cut again: said once per file.
  JumpAfter(2);
  UpdateEffectManager(manager_, 1.0f);
  EXPECT_EQ(Lines("share of the frame's time"), 1);
  ReleaseEffect(manager_, fill);
  for (int frame = 0; frame < 3; ++frame) UpdateEffectManager(manager_, 1.0f);
  // Instances of dear work (the dearest turbulence, some 9 us each): the update does its floor
  // (its instances' steps take some of it) and at most a reading's worth more, however few
  // instances that is.
  const int64_t dear = EffectUpdateBudget::kInstanceStepWork + 18 * 8 * 60;
  Play(Turbulent(2000, 1, 1), "dear.efk");
  UpdateEffectManager(manager_, 1.0f);
  JumpAfter(2);
  UpdateEffectManager(manager_, 1.0f);
  const int64_t work = LastEffectUpdateWork(manager_).instanceWork;
  EXPECT_GE(work, kEffectUpdateFloor / 2 * 9 / 10);
  EXPECT_LE(work, kEffectUpdateFloor / 2 + EffectUpdateBudget::kWorkPerReading + dear);
}

TEST_F(EffectFrameBound, PastItsFloorADrawEndsWithinAReadingOfTheClockAndTheNextFrameDrawsWhole) {
  // Sprites of 200 pixels: more than a draw's floor, less than the frame's work.
  const int sprites = Play(Sprites(200, 200), "many.efk");
  UpdateEffectManager(manager_, 1.0f);
  ASSERT_EQ(Draw({sprites})[0], 200u);
  const int64_t each = EffectDrawWorkSpent(manager_) / 200;
  ASSERT_GT(EffectDrawWorkSpent(manager_), kEffectDrawFloor / 2 + kEffectWorkPerReading);
  // The clock jumps at its first reading in the draw, after the two that start it: the draw does
  // its floor (half the frame's, as it is drawn alone) and at most a reading's worth more, however
  // few triangles that is.
  UpdateEffectManager(manager_, 1.0f);
  JumpAfter(2);
  const size_t cut = Draw({sprites})[0];
  const int64_t spent = EffectDrawWorkSpent(manager_);
  EXPECT_GE(spent, kEffectDrawFloor / 2 - each);
  EXPECT_LE(spent, kEffectDrawFloor / 2 + kEffectWorkPerReading + each);
  ASSERT_EQ(Lines("left undrawn"), 1);
  EXPECT_EQ(Lines("many.efk: " + std::to_string(400 - 2 * cut) +
                  " of its 400 triangles left undrawn this frame: the frame's effects had taken "
                  "their share of the frame's time"),
            1);
  Still();
  UpdateEffectManager(manager_, 1.0f);
  EXPECT_EQ(Draw({sprites})[0], 200u);
}

TEST_F(EffectFrameBound, AFrameSetAsideByTheSystemIsNotCut) {
  // The time that passes jumps a second within the update and the draw, past their floors, while
  // the thread works as fast as ever: nothing is cut, since cutting would not give that second
  // back.
  SetEffectClock(manager_, TestClock, [] { return int64_t{0}; });
  const int fill = Play(Sprites(0, 4), "fill.efk");
  JumpAfter(2);
  UpdateEffectManager(manager_, 1.0f);
  EXPECT_EQ(EffectPoolUsed(manager_), 8000);
  ReleaseEffect(manager_, fill);
  for (int frame = 0; frame < 3; ++frame) UpdateEffectManager(manager_, 1.0f);
  const int sprites = Play(Sprites(3000, 32), "many.efk");
  UpdateEffectManager(manager_, 1.0f);
  JumpAfter(2);
  EXPECT_EQ(Draw({sprites})[0], 3000u);
  EXPECT_GT(EffectDrawWorkSpent(manager_), kEffectDrawFloor);
  EXPECT_EQ(Lines("share of the frame's time"), 0);
}

TEST_F(EffectFrameBound, ASmallEffectStartedAfterGreedyOnesPlaysAndDrawsWhole) {
  // Two effects spawning screen-sized sprites without end from four nodes each (each asks for
  // every spawn an update has, and fills the pool), then one of ten small sprites, started and
  // drawn after them: on a quiet clock, and on one that makes every frame look slow.
  EffectData greedy = MakeEffect();
  for (int k = 0; k < 4; ++k) {
    EffectNode& node = greedy.nodes[static_cast<size_t>(AddEffectSprite(greedy, 0, -1))];
    SetEffectSpawning(node, 2147483647, 0, 1000, 1000);
    SetEffectSize(node, 1000);
  }
  for (bool slow : {false, true}) {
    SCOPED_TRACE(slow ? "slow" : "quiet");
    Slow(slow);
    const int first = Play(greedy, "greedy.efk"), second = Play(greedy, "greedy.efk");
    UpdateEffectManager(manager_, 1.0f);
    const int small = Play(Sprites(10, 8), "small.efk");
    for (int frame = 0; frame < 3; ++frame) {
      UpdateEffectManager(manager_, 1.0f);
      EXPECT_EQ(EffectLiveInstanceCount(manager_, small), 11) << frame;
      EXPECT_EQ(Draw({first, second, small})[2], 10u) << frame;
    }
    EXPECT_EQ(Lines("small.efk"), 0);
    for (int handle : {first, second, small}) ReleaseEffect(manager_, handle);
    for (int frame = 0; frame < 3; ++frame) UpdateEffectManager(manager_, 1.0f);
  }
}

TEST_F(EffectFrameBound, ASlowLoadTakesNothingFromTheFramesEffects) {
  // Sprites past the draw's floor, so that the clock decides how much of them is drawn.
  const int sprites = Play(Sprites(3000, 32), "many.efk");
  UpdateEffectManager(manager_, 1.0f);
  ASSERT_EQ(Draw({sprites})[0], 3000u);
  // A load that takes 70 ms, more than the update's share and the draws' together: the frame's
  // effects then take no longer than before, and are not cut.
  g_step = 70 * kMillisecond;
  const int slow = LoadEffectData(manager_, Sprites(0, 4), "slow.efk", 1);
  g_step = 0;
  ASSERT_GE(slow, 0);
  UpdateEffectManager(manager_, 1.0f);
  EXPECT_EQ(Draw({sprites})[0], 3000u);
  EXPECT_EQ(Lines("share of the frame's time"), 0);
}

TEST_F(EffectFrameBound, AnEffectDrawnBesideAHostileOneAfterItStillDrawsWhole) {
  // A layer of screen-sized sprites that asks for far more than the frame may fill, drawn first;
  // then the sample's card battle's end (Benediction, at half speed, as the battle plays it),
  // through its whole run: on a quiet clock, and on one that makes every frame look slow.
  EffectData ending;
  for (const card_effects::CardEffect& e : card_effects::CardEffects())
    if (std::string(e.name) == "Benediction.efk") ending = e.make();
  ASSERT_GT(ending.nodes.size(), 1u);
  size_t drawn[2] = {0, 0};
  for (bool slow : {false, true}) {
    SCOPED_TRACE(slow ? "slow" : "quiet");
    Slow(slow);
    const int hostile = Play(Sprites(100, 2000), "hostile.efk");
    const int benediction = Play(ending, "Benediction.efk", 0.5f);
    SetEffectRandomSeed(manager_, benediction, 3);
    for (int frame = 0; frame < 400 && EffectExists(manager_, benediction); ++frame) {
      UpdateEffectManager(manager_, 1.0f);
      const std::vector<size_t> counts = Draw({hostile, benediction});
      EXPECT_GT(counts[0], 0u);
      drawn[slow] += counts[1];
    }
    EXPECT_FALSE(EffectExists(manager_, benediction));
    ReleaseEffect(manager_, hostile);
    ReleaseEffect(manager_, benediction);
  }
  EXPECT_GT(drawn[0], 0u);
  EXPECT_EQ(drawn[1], drawn[0]);
  EXPECT_EQ(Lines("left undrawn"), 1) << "nothing of Benediction is";
  EXPECT_EQ(Lines("hostile.efk: "), 1);
}

TEST_F(EffectFrameBound, ADrawTakesTheTimeTheEffectsDrawnAfterItDoNotNeed) {
  // Sprites of 200 pixels, past the draw's floor, on a clock that moves 2 ms at each reading while
  // they are drawn; drawn first beside nineteen effects of two small sprites, which take no time.
  const int large = Play(Sprites(500, 200), "large.efk");
  auto frame = [&](const std::vector<int>& small) {
    UpdateEffectManager(manager_, 1.0f);
    g_step = 2 * kMillisecond;
    const size_t drawn = Draw({large})[0];
    g_step = 0;
    for (const size_t count : Draw(small)) EXPECT_EQ(count, 2u);
    return drawn;
  };
  const size_t alone = frame({});
  ASSERT_LT(alone, 500u);
  std::vector<int> small;
  for (int k = 0; k < 19; ++k) small.push_back(Play(Sprites(2, 8), "small.efk"));
  // The first frame keeps a fair share of the time for each; once they have drawn whole, what
  // they took.
  frame(small);
  for (int again = 0; again < 3; ++again) EXPECT_GE(frame(small), alone * 9 / 10) << again;
}

TEST_F(EffectFrameBound, UnderACutEveryInstanceIsDrawnWithinAFewFrames) {
  // Still sprites of 1,500 pixels all over the screen: the frame's work pays for some of them.
  // Whoever a frame leaves out is drawn first in the next.
  EffectData large = Sprites(300, 1500);
  large.nodes[1].spawn.point = EffectRange3({-600, -300, 0}, {600, 300, 0});
  const int handle = Play(large, "large.efk");
  UpdateEffectManager(manager_, 1.0f);
  const size_t first = Draw({handle})[0];
  ASSERT_GT(first, 0u);
  ASSERT_LT(first, 100u);
  std::vector<std::pair<float, float>> seen;
  for (size_t frame = 0; frame < 300 / first + 3; ++frame) {
    if (frame > 0) {
      UpdateEffectManager(manager_, 1.0f);
      EXPECT_GT(Draw({handle})[0], first / 2) << frame;
    }
    for (const KitTestEffectInstance& i : KitTestLastEffectDraw(manager_, handle))
      seen.emplace_back(i.x, i.y);
  }
  // Each instance was drawn where it stands.
  EffectDrawList list;
  ASSERT_TRUE(BuildEffectDrawListFor(manager_, handle, &list));
  ASSERT_EQ(list.groups.size(), 1u);
  ASSERT_EQ(list.groups[0].instances.size(), 300u);
  for (const EffectDrawInstance& instance : list.groups[0].instances) {
    const EffectVec3 at = instance.global.Column(3);
    EXPECT_NE(std::find(seen.begin(), seen.end(), std::pair(at.x, -at.y)), seen.end())
        << at.x << ", " << -at.y;
  }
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

// What the effect drew, seeded, after `frames` updates in a runtime of its own.
std::vector<KitTestEffectInstance> DrawnAfter(const EffectData& data, int frames) {
  EffectManager* manager = CreateEffectManager(8000);
  SetEffectProjection2D(manager, 1280, 720);
  const int handle = LoadEffectData(manager, data, "swirl.efk", 1);
  PlayEffect(manager, handle, 640, -360, 0);
  SetEffectRandomSeed(manager, handle, 5);
  for (int frame = 0; frame < frames; ++frame) UpdateEffectManager(manager, 1.0f);
  KitTestRecordEffectDraws(manager, handle, true);
  BeginEffectRender(manager);
  DrawEffect(manager, handle);
  EndEffectRender(manager);
  std::vector<KitTestEffectInstance> drawn = KitTestLastEffectDraw(manager, handle);
  DestroyEffectManager(manager);
  return drawn;
}

TEST_F(EffectFrameBound, EveryTurbulenceFieldOfANodePlays) {
  // Sprites drifting right under one field, and under it and two more: the others break the
  // first one's filaments into eddies, and every sprite goes elsewhere.
  for (int32_t mode : {0, 1}) {
    SCOPED_TRACE(mode);
    const std::vector<KitTestEffectInstance> one = DrawnAfter(Turbulent(50, 1, mode), 60);
    const std::vector<KitTestEffectInstance> three = DrawnAfter(Turbulent(50, 3, mode), 60);
    ASSERT_EQ(one.size(), 50u);
    ASSERT_EQ(three.size(), 50u);
    double apart = 0;
    for (size_t i = 0; i < 50; ++i) {
      const double d = std::hypot(one[i].x - three[i].x, one[i].y - three[i].y);
      EXPECT_GT(d, 1.0) << i;
      apart += d / 50;
    }
    EXPECT_GT(apart, 20.0);
  }
  EXPECT_EQ(Lines("not played"), 0);
}

TEST_F(EffectFrameBound, TheWorkOfTurbulenceIsPricedAndSharedAmongTheEffects) {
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

TEST_F(EffectFrameBound, UnderACutEveryInstanceStillMovesWithinAFewUpdates) {
  // Sprites standing still but for a turbulence field of the dearest kind: on a quiet clock an
  // update's priced work pays for a quarter of them, and when every frame looks slow the update's
  // floor for a ninth; whoever the cut leaves out goes first in the next update.
  EffectData still = Sprites(2000, 4);
  EffectNode& node = still.nodes[1];
  node.spawn.point = EffectRange3({-600, -300, 0}, {600, 300, 0});
  node.forces = Turbulent(1, 1, 1).nodes[1].forces;
  for (bool slow : {false, true}) {
    SCOPED_TRACE(slow ? "slow" : "quiet");
    const int handle = Play(still, "still.efk");
    Slow(false);
    UpdateEffectManager(manager_, 1.0f);
    KitTestRecordEffectDraws(manager_, handle, true);
    Draw({handle});
    const std::vector<KitTestEffectInstance> before = KitTestLastEffectDraw(manager_, handle);
    ASSERT_EQ(before.size(), 2000u);
    Slow(slow);
    for (int frame = 0; frame < 12; ++frame) UpdateEffectManager(manager_, 1.0f);
    ASSERT_EQ(Draw({handle})[0], 2000u);
    const std::vector<KitTestEffectInstance> after = KitTestLastEffectDraw(manager_, handle);
    int moved = 0;
    for (size_t i = 0; i < 2000; ++i)
      moved += after[i].x != before[i].x || after[i].y != before[i].y;
    EXPECT_EQ(moved, 2000);
    ReleaseEffect(manager_, handle);
    Slow(false);
    UpdateEffectManager(manager_, 1.0f);
  }
  EXPECT_EQ(Lines("still.efk: its turbulence and curves ask for more than"), 1);
  EXPECT_EQ(Lines("still.efk: the effects' update had taken its share of the frame's time"), 1);
}

// Each effect's draws, frame by frame, until it ends (the frame it no longer exists in last).
using DrawnRun = std::vector<std::vector<KitTestEffectInstance>>;

bool SameDraw(const KitTestEffectInstance& a, const KitTestEffectInstance& b) {
  return a.node == b.node && a.kind == b.kind && a.x == b.x && a.y == b.y && a.width == b.width &&
         a.height == b.height && a.angle == b.angle && a.r == b.r && a.g == b.g && a.b == b.b &&
         a.a == b.a;
}

TEST_F(EffectFrameBound, OrdinaryEffectsDrawTheSameWhenEveryFrameLooksSlow) {
  // Every effect of the sample with its pictures (sprites, rings, ribbons and tracks), at the
  // speed and scale the game plays it, and the four worked examples, played together through their
  // whole runs.
  TempFolder folder("effect_frame_bound");
  std::string error;
  ASSERT_TRUE(effect_textures::WriteEffectTextures(folder.Path(), error)) << error;
  struct Played {
    std::string name;
    EffectData data;
    float speed = 1, scale = 1;
  };
  std::vector<Played> effects;
  for (const card_effects::CardEffect& e : card_effects::CardEffects()) {
    const std::string name = e.name;
    Played played{name, e.make()};
    if (name == "FeatherBomb.efk" || name == "Benediction.efk") played.speed = 0.5f;
    if (name == "effect2.efk") played.speed = 0.3f, played.scale = 0.15f;
    if (name == "CosmicMist.efk") played.scale = 0.2f;
    effects.push_back(played);
  }
  effects.push_back({"pinwheel_wind.efk", story_effect::PinwheelWind()});
  effects.push_back({"fountain.efk", effect_examples::SpriteFountain()});
  effects.push_back({"sword.efk", effect_examples::SwordRibbon()});
  effects.push_back({"spiral.efk", effect_examples::TrackSpiral()});
  effects.push_back({"rings.efk", effect_examples::TimedRings()});
  std::vector<DrawnRun> runs[2];
  for (bool slow : {false, true}) {
    SCOPED_TRACE(slow ? "slow" : "quiet");
    Slow(slow);
    EffectManager* manager = CreateEffectManager(8000);
    SetEffectProjection2D(manager, 1280, 720);
    SetEffectClock(manager, TestClock);
    std::vector<int> handles;
    for (const Played& e : effects) {
      const int handle = LoadEffectData(manager, e.data, folder / e.name, 1);
      ASSERT_GE(handle, 0) << e.name;
      PlayEffect(manager, handle, 640, -360, 0);
      SetEffectSpeed(manager, handle, e.speed);
      SetEffectScale(manager, handle, e.scale, e.scale, e.scale);
      SetEffectRandomSeed(manager, handle, 3);
      KitTestRecordEffectDraws(manager, handle, true);
      handles.push_back(handle);
    }
    std::vector<DrawnRun>& drawn = runs[slow];
    drawn.resize(handles.size());
    for (int frame = 0; frame < 1000; ++frame) {
      UpdateEffectManager(manager, 1.0f);
      SetDrawScreen(screen_);
      DrawBox(0, 0, 1280, 720, GetColor(0, 0, 0), 1);
      BeginEffectRender(manager);
      bool any = false;
      for (size_t k = 0; k < handles.size(); ++k) {
        if (!EffectExists(manager, handles[k])) continue;
        any = true;
        DrawEffect(manager, handles[k]);
        drawn[k].push_back(KitTestLastEffectDraw(manager, handles[k]));
      }
      EndEffectRender(manager);
      if (!any) break;
    }
    DestroyEffectManager(manager);
  }
  for (size_t k = 0; k < effects.size(); ++k) {
    SCOPED_TRACE(effects[k].name);
    const DrawnRun &quiet = runs[0][k], &slow = runs[1][k];
    ASSERT_EQ(slow.size(), quiet.size()) << "frames to its end";
    size_t shown = 0;
    for (size_t f = 0; f < quiet.size(); ++f) {
      ASSERT_EQ(slow[f].size(), quiet[f].size()) << "frame " << f;
      for (size_t i = 0; i < quiet[f].size(); ++i)
        ASSERT_TRUE(SameDraw(slow[f][i], quiet[f][i])) << "frame " << f << ", instance " << i;
      shown += quiet[f].size();
    }
    EXPECT_GT(shown, 0u);
  }
  EXPECT_EQ(Lines("share of the frame's time"), 0);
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
