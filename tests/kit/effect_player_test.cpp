#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "effect_file_writer.h"
#include "kit/charset.h"
#include "kit/effect.h"
#include "kit/effect/effect_manager.h"
#include "kit/effect/play/effect_storage.h"
#include "kit/effect/play/effect_update_budget.h"
#include "kit/effect/values/effect_color_eval.h"
#include "kit/effect/values/effect_math.h"
#include "kit/effect_examples.h"
#include "kit/kit_fixture.h"
#include "kit/system.h"
#include "kit/testing.h"
#include "support/temp_folder.h"

namespace {

using namespace effect_examples;

// Effects are placed at world (X, Y) = (200, -100), which is pixel (200, 100).
constexpr float kX = 200, kY = -100;

class EffectPlayer : public KitFixture {
 protected:
  void SetUp() override {
    KitFixture::SetUp();
    // The effects' clock stands still: what they draw never depends on how fast a test runs.
    KitTestStartClock();
    manager_ = Start(8000);
  }
  void TearDown() override {
    DestroyEffectManager(manager_);
    KitTestStopClock();
    KitFixture::TearDown();
  }
  static EffectManager* Start(int room) {
    EffectManager* manager = CreateEffectManager(room);
    EXPECT_NE(manager, nullptr);
    SetEffectProjection2D(manager, 640, 480);
    return manager;
  }

  // Writes the effect as a file of its version and loads it.
  int Load(EffectManager* manager, const EffectData& data, float magnification = 1) {
    const std::vector<uint8_t> bytes = WriteEffectFile(data, data.version);
    const std::string path = folder_.Write("fx" + std::to_string(files_++) + ".efk",
                                           std::string(bytes.begin(), bytes.end()));
    std::u16string wide;
    EXPECT_TRUE(Utf8ToUtf16(path, wide));
    const int handle = LoadEffect(manager, wide, magnification);
    EXPECT_GE(handle, 0);
    return handle;
  }
  // Loads and starts an effect at (X, Y); a seed below 0 leaves the generator's own.
  int Play(const EffectData& data, int32_t seed = 1) {
    const int handle = Load(manager_, data);
    EXPECT_EQ(PlayEffect(manager_, handle, kX, kY, 0), 0);
    if (seed >= 0) {
      EXPECT_TRUE(SetEffectRandomSeed(manager_, handle, seed));
    }
    return handle;
  }
  // Frame k is the state after the k-th update since the effects started.
  void RunTo(int frame) {
    for (; frame_ < frame; ++frame_) UpdateEffectManager(manager_, 1.0f);
  }
  int Count(int handle) { return EffectLiveInstanceCount(manager_, handle); }
  // Node `node`'s instances as the next draw hands them to the renderer, group after group.
  std::vector<EffectDrawInstance> Instances(int handle, int32_t node) {
    return InstancesOf(manager_, handle, node);
  }
  static std::vector<EffectDrawInstance> InstancesOf(EffectManager* manager, int handle,
                                                     int32_t node) {
    EffectDrawList list;
    BuildEffectDrawListFor(manager, handle, &list);
    std::vector<EffectDrawInstance> out;
    for (const EffectDrawGroup& g : list.groups)
      if (g.node == node) out.insert(out.end(), g.instances.begin(), g.instances.end());
    return out;
  }
  bool NothingToDraw(int handle) {
    EffectDrawList list;
    BuildEffectDrawListFor(manager_, handle, &list);
    return list.groups.empty();
  }

  TempFolder folder_{"effect_player"};
  int files_ = 0;
  EffectManager* manager_ = nullptr;
  int frame_ = 0;
};

struct CountAt {
  int frame;
  int instances;  // the root included
};

void ExpectColor(EffectColor c, int r, int g, int b, int a) {
  EXPECT_EQ(c.r, r);
  EXPECT_EQ(c.g, g);
  EXPECT_EQ(c.b, b);
  EXPECT_EQ(c.a, a);
}

TEST_F(EffectPlayer, SpritesComeOneAFrameLiveTheirLifeAndTheEffectEndsTheUpdateAfterTheLast) {
  const int h = Play(SpriteFountain());
  const CountAt table[] = {{1, 2},    {10, 11},  {30, 31}, {60, 61}, {71, 72},
                           {100, 72}, {101, 71}, {170, 2}, {171, 1}};
  for (const CountAt& c : table) {
    RunTo(c.frame);
    SCOPED_TRACE("frame " + std::to_string(c.frame));
    EXPECT_EQ(Count(h), c.instances);
    EXPECT_EQ(Instances(h, 1).size(), static_cast<size_t>(c.instances - 1));
    EXPECT_TRUE(EffectExists(manager_, h));
  }
  RunTo(172);
  EXPECT_FALSE(EffectExists(manager_, h));
  EXPECT_EQ(Count(h), 0);
  EXPECT_TRUE(NothingToDraw(h));
}

TEST_F(EffectPlayer, ASeededSpriteDriftsAndEasesItsColourAsItsGeneratorDrew) {
  const int h = Play(SpriteFountain());
  // The first sprite drew p = (-0.11262, 0, -1.64073), v = (-0.0063456, 0, -0.0036092) and the
  // colours (160, 212, 128, 255) to (214, 149, 130, 0).
  struct Case {
    int frame;
    float dx;
    int r, g, b, a;
  };
  const Case cases[] = {{1, -0.1126f, 160, 212, 128, 255},
                        {10, -0.1697f, 166, 203, 128, 222},
                        {30, -0.2966f, 182, 185, 128, 149},
                        {60, -0.4870f, 205, 158, 129, 40}};
  for (const Case& c : cases) {
    RunTo(c.frame);
    SCOPED_TRACE("frame " + std::to_string(c.frame));
    const EffectDrawInstance first = Instances(h, 1).at(0);
    const float age = static_cast<float>(c.frame - 1);
    EXPECT_NEAR(first.global.m[0][3], kX + c.dx, 0.0002f);
    EXPECT_FLOAT_EQ(first.global.m[1][3], kY);
    EXPECT_NEAR(first.global.m[2][3], -1.64073f - 0.0036092f * age, 0.0002f);
    ExpectColor(first.color, c.r, c.g, c.b, c.a);
    EXPECT_FLOAT_EQ(first.global.m[0][0], 1);
    EXPECT_FLOAT_EQ(first.global.m[1][1], 16);
    if (c.frame == 1) {
      // The second sprite's seed is the effect generator's third number.
      RunTo(2);
      const EffectDrawInstance second = Instances(h, 1).at(1);
      EXPECT_NEAR(second.global.m[0][3], kX + 0.16999f, 0.0002f);
      EXPECT_NEAR(second.global.m[2][3], -2.21937f, 0.0002f);
    }
  }
  // Every sprite, whatever it drew, fades out alike.
  RunTo(75);
  const std::vector<EffectDrawInstance> all = Instances(h, 1);
  ASSERT_EQ(all.size(), 71u);
  struct Fade {
    size_t age;
    int alpha;
  };
  for (const Fade f :
       {Fade{0, 255}, Fade{9, 222}, Fade{29, 149}, Fade{59, 40}, Fade{69, 3}, Fade{70, 0}})
    EXPECT_EQ(all[70 - f.age].color.a, f.alpha) << "age " << f.age;
}

TEST_F(EffectPlayer, AGradientBlendsTheKeysColoursAndIntensitiesApartThenMultipliesThem) {
  // Two colour keys whose intensities differ (1 and 1.5), an alpha key that stays, a life of 20.
  EffectData data = Root(1700);
  EffectNode n = Node(kEffectNodeSprite, 1, 20);
  n.sprite.color.kind = 4;
  n.sprite.color.gradient.colors = {{0, {0.4f, 1.0f, 0.2f}, 1.0f}, {1, {0.8f, 0.6f, 0.4f}, 1.5f}};
  n.sprite.color.gradient.alphas = {{0, 1}};
  Add(data, 0, n);
  const int h = Play(data);
  for (const int age : {0, 5, 9, 10, 15, 20}) {
    RunTo(age + 1);
    SCOPED_TRACE("age " + std::to_string(age));
    const float u = static_cast<float>(age) / 20.0f;
    const float intensity = 1.0f + (1.5f - 1.0f) * u;
    auto channel = [&](float from, float to) {
      const float v = (from + (to - from) * u) * intensity * 255.0f;
      return static_cast<int>(std::min(std::max(v, 0.0f), 255.0f));
    };
    ExpectColor(Instances(h, 1).at(0).color, channel(0.4f, 0.8f), channel(1.0f, 0.6f),
                channel(0.2f, 0.4f), 255);
  }
}

TEST_F(EffectPlayer, RibbonSectionsSwingAndGrowOnTheirEasings) {
  const int h = Play(SwordRibbon());
  RunTo(10);
  // Oldest to newest: a section's ends are its matrix applied to (0.5, 0, 0) and (4, 0, 0),
  // here as offsets from the effect's place; green, blue and alpha are trunc(255 u).
  struct Section {
    int age;
    float leftX, leftY, rightX, rightY;
    int gba;
  };
  const Section sections[] = {{9, -0.0571f, 0.5973f, -0.4571f, 4.7782f, 153},
                              {5, -0.1459f, 0.2997f, -1.1669f, 2.3978f, 85},
                              {1, -0.0310f, 0.0590f, -0.2479f, 0.4722f, 17},
                              {0, 0, 0, 0, 0, 0}};
  const std::vector<EffectDrawInstance> strip = Instances(h, 1);
  ASSERT_EQ(strip.size(), 10u);
  for (const Section& s : sections) {
    SCOPED_TRACE("age " + std::to_string(s.age));
    const EffectDrawInstance& inst = strip[static_cast<size_t>(9 - s.age)];
    const EffectVec3 left = inst.global.Transform({0.5f, 0, 0});
    const EffectVec3 right = inst.global.Transform({4, 0, 0});
    EXPECT_NEAR(left.x - kX, s.leftX, 0.0005f);
    EXPECT_NEAR(left.y - kY, s.leftY, 0.0005f);
    EXPECT_NEAR(right.x - kX, s.rightX, 0.0005f);
    EXPECT_NEAR(right.y - kY, s.rightY, 0.0005f);
    ExpectColor(inst.color, 255, s.gba, s.gba, s.gba);
  }
  RunTo(16);
  const EffectVec3 end = Instances(h, 1).at(0).global.Transform({4, 0, 0});
  EXPECT_NEAR(end.x - kX, 4.0f, 0.0005f);
  EXPECT_NEAR(end.y - kY, -6.9282f, 0.0005f);

  for (const CountAt& c : {CountAt{16, 11}, CountAt{17, 10}, CountAt{25, 2}, CountAt{26, 1}}) {
    RunTo(c.frame);
    EXPECT_EQ(Count(h), c.instances) << "frame " << c.frame;
    EXPECT_TRUE(EffectExists(manager_, h)) << "frame " << c.frame;
  }
  RunTo(27);
  EXPECT_FALSE(EffectExists(manager_, h));
}

TEST_F(EffectPlayer, TrackPointsKeepTheSpinnersMatrixOfTheFrameTheyWereMadeIn) {
  const int h = Play(TrackSpiral());
  for (const CountAt& c : {CountAt{1, 6}, CountAt{10, 42}}) {
    RunTo(c.frame);
    EXPECT_EQ(Count(h), c.instances) << "frame " << c.frame;
  }
  RunTo(20);
  // Point s of each track sits where the spinner's matrix of frame s put it: the four tracks
  // trace 3 cos, -3 cos, 3 sin and -3 sin of 10 degrees a frame while rising 0.5 a frame. At
  // 180 degrees the runtime's series cosine gives -1.0018, so 3.0055 rather than 3, and its sine
  // 0.00045 rather than 0.
  struct Point {
    size_t index;
    float x[4];
    float y;
  };
  const Point points[] = {{0, {3, -3, 0, 0}, 0},
                          {9, {0, 0, 3, -3}, 4.5f},
                          {18, {-3.0055f, 3.0055f, -0.00135f, 0.00135f}, 9}};
  for (const Point& p : points) {
    for (int32_t track = 0; track < 4; ++track) {
      SCOPED_TRACE("point " + std::to_string(p.index) + " of track " + std::to_string(track));
      const EffectDrawInstance inst = Instances(h, 2 + track).at(p.index);
      EXPECT_NEAR(inst.global.m[0][3] - kX, p.x[track], 0.0002f);
      EXPECT_NEAR(inst.global.m[1][3] - kY, p.y, 0.0002f);
    }
  }
  // Each group drew its start colour from the effect's generator when the spinner was made;
  // every point eases from it to (22, 46, 255, 255) over its life.
  const EffectColor starts[4] = {
      {255, 6, 4, 255}, {255, 9, 11, 255}, {255, 12, 2, 255}, {255, 0, 14, 255}};
  for (int32_t track = 0; track < 4; ++track) {
    const EffectColor c = Instances(h, 2 + track).back().trackColor[3];
    ExpectColor(c, starts[track].r, starts[track].g, starts[track].b, starts[track].a);
  }
  // The spinner dies in frame 102 but still makes that frame's points.
  for (const CountAt& c : {CountAt{30, 122}, CountAt{60, 242}, CountAt{101, 406}, CountAt{102, 405},
                           CountAt{202, 5}, CountAt{203, 1}}) {
    RunTo(c.frame);
    EXPECT_EQ(Count(h), c.instances) << "frame " << c.frame;
    if (c.frame == 101) ExpectColor(Instances(h, 2).front().trackColor[3], 22, 46, 255, 255);
  }
  EXPECT_TRUE(EffectExists(manager_, h));
  RunTo(204);
  EXPECT_FALSE(EffectExists(manager_, h));
}

TEST_F(EffectPlayer, RingsFollowTheirOffsetsAndFadeInSinglePrecision) {
  const int h = Play(TimedRings());
  struct Shown {
    int frame;
    int32_t node;  // 1 + ring number; 0: no ring at all
    int alpha;     // of the centre colour
  };
  // 1 - 0.6 and 1 - 0.8 come out just below 0.4 and 0.2 in single precision: 101 and 50.
  const Shown table[] = {{1, 1, 0},     {6, 1, 127},  {10, 1, 229}, {11, 1, 255},
                         {30, 1, 255},  {41, 1, 255}, {46, 1, 127}, {47, 1, 101},
                         {49, 1, 50},   {51, 1, 0},   {60, 0, 0},   {61, 2, 0},
                         {247, 4, 101}, {249, 4, 50}, {501, 8, 0},  {571, 8, 0}};
  for (const Shown& s : table) {
    RunTo(s.frame);
    SCOPED_TRACE("frame " + std::to_string(s.frame));
    EXPECT_EQ(Count(h), s.node ? 2 : 1);
    EXPECT_TRUE(EffectExists(manager_, h));
    if (!s.node) continue;
    const std::vector<EffectDrawInstance> rings = Instances(h, s.node);
    ASSERT_EQ(rings.size(), 1u);
    EXPECT_EQ(rings[0].ringColor[1].a, s.alpha);
    EXPECT_EQ(rings[0].ringColor[0].a, 0);
    if (s.node == 1) {
      // A quarter turn about x with scale (2, 2, 1): local y runs along world -z, local z up.
      const EffectMatrix& g = rings[0].global;
      EXPECT_FLOAT_EQ(g.m[0][0], 2);
      EXPECT_NEAR(g.m[2][1], -2, 1e-5f);
      EXPECT_NEAR(g.m[1][2], 1, 1e-5f);
      EXPECT_NEAR(g.m[1][1], 0, 1e-5f);
      EXPECT_FLOAT_EQ(rings[0].ringStartAngle, 90);
      EXPECT_FLOAT_EQ(rings[0].ringEndAngle, 450);
      EXPECT_FLOAT_EQ(rings[0].ringOuter.x, 2);
      EXPECT_FLOAT_EQ(rings[0].ringInner.x, 1);
    }
  }
  RunTo(572);
  EXPECT_EQ(Count(h), 1);
  RunTo(573);
  EXPECT_FALSE(EffectExists(manager_, h));
}

TEST_F(EffectPlayer, AScheduleOfFifthsOfAFrameDriftsInSinglePrecision) {
  EffectData data = Root(7);
  EffectNode n = Node(kEffectNodeSprite, 2147483647, 1000);
  n.common.interval = {0.2f, 0.2f};
  Add(data, 0, n);
  const int h = Play(data);
  int before = 1;
  for (int made : {1, 5, 4, 5, 5, 6, 5}) {
    RunTo(frame_ + 1);
    EXPECT_EQ(Count(h) - before, made) << "frame " << frame_;
    before = Count(h);
  }
}

TEST_F(EffectPlayer, SpeedScalesEveryStepAndZeroFreezesTheEffect) {
  struct Case {
    float speed;
    int instances;  // after 10 updates
  };
  for (const Case c : {Case{1, 11}, Case{2, 20}, Case{0, 2}}) {
    SCOPED_TRACE("speed " + std::to_string(c.speed));
    DestroyEffectManager(manager_);
    manager_ = Start(8000);
    frame_ = 0;
    const int h = Play(SpriteFountain());
    SetEffectSpeed(manager_, h, c.speed);
    RunTo(10);
    EXPECT_EQ(Count(h), c.instances);
  }
  // Frozen halfway, nothing ages, moves, comes or goes, and the effect still exists.
  const int h = Play(SpriteFountain());
  RunTo(frame_ + 40);
  SetEffectSpeed(manager_, h, 0);
  const EffectDrawInstance before = Instances(h, 1).at(0);
  RunTo(frame_ + 100);
  EXPECT_EQ(Count(h), 41);
  EXPECT_TRUE(EffectExists(manager_, h));
  const EffectDrawInstance after = Instances(h, 1).at(0);
  EXPECT_EQ(after.livingTime, before.livingTime);
  EXPECT_EQ(after.global.m[0][3], before.global.m[0][3]);
  ExpectColor(after.color, before.color.r, before.color.g, before.color.b, before.color.a);
  SetEffectSpeed(manager_, h, 1);
  RunTo(frame_ + 1);
  EXPECT_EQ(Count(h), 42);
}

TEST_F(EffectPlayer, AStopEndsExistenceAtOnceAndTheParticlesAtTheNextUpdate) {
  const int h = Play(SpriteFountain());
  RunTo(5);
  ASSERT_EQ(StopEffect(manager_, h), 0);
  EXPECT_FALSE(EffectExists(manager_, h));
  EXPECT_EQ(Instances(h, 1).size(), 5u) << "a draw before the next update still shows them";
  RunTo(6);
  EXPECT_EQ(Count(h), 0);
  EXPECT_TRUE(Instances(h, 1).empty());
  // Their storage goes over the next two updates.
  EXPECT_GT(EffectPoolUsed(manager_), 0);
  RunTo(8);
  EXPECT_EQ(EffectPoolUsed(manager_), 0);
  // The handle stays loaded and plays again from the start.
  ASSERT_EQ(PlayEffect(manager_, h, kX, kY, 0), 0);
  EXPECT_TRUE(EffectExists(manager_, h));
  RunTo(9);
  EXPECT_EQ(Count(h), 2);
}

TEST_F(EffectPlayer, ReleasingAPlayingEffectForgetsItsHandleAndFreesItsParticles) {
  const int h = Play(SpriteFountain());
  RunTo(5);
  ASSERT_EQ(ReleaseEffect(manager_, h), 0);
  EXPECT_FALSE(EffectExists(manager_, h));
  EXPECT_EQ(PlayEffect(manager_, h, 0, 0, 0), -1);
  RunTo(8);
  EXPECT_EQ(EffectPoolUsed(manager_), 0);
}

TEST_F(EffectPlayer, ThePoolIsSharedByAllEffectsAndAFullPoolSkipsSpawns) {
  DestroyEffectManager(manager_);
  manager_ = Start(30);
  const int a = Play(SpriteFountain());
  const int b = Play(SpriteFountain());
  RunTo(20);
  EXPECT_EQ(EffectPoolUsed(manager_), 30);
  EXPECT_EQ(Count(a), 15);
  EXPECT_EQ(Count(b), 15);
  // Skipped sprites count as made: once the hundredth is due, nothing comes any more, and the
  // effect ends before the last of a full hundred would have died.
  RunTo(100);
  int before = Count(a);
  EXPECT_GT(before, 1);
  for (int frame = 101; frame <= 170; ++frame) {
    RunTo(frame);
    EXPECT_LE(Count(a), before) << "frame " << frame;
    before = Count(a);
  }
  EXPECT_FALSE(EffectExists(manager_, a));
}

TEST_F(EffectPlayer, AnEffectThatFillsThePoolLeavesTheOthersTheirFirstInstances) {
  // A pool of 800 with its reserve of 100, of which an effect holding fewer than 25 may take.
  DestroyEffectManager(manager_);
  manager_ = Start(800);
  EffectData greedy = Root(7);
  EffectNode endless = Node(kEffectNodeSprite, 100000, 100000);
  endless.common.interval = {0, 0};
  Add(greedy, 0, endless);
  const int first = Play(greedy);
  RunTo(2);
  EXPECT_EQ(EffectPoolUsed(manager_), 800);
  // Started after it, a second one as greedy takes from the reserve, but not all of it, and an
  // ordinary fountain still plays.
  const int second = Play(greedy);
  const int fountain = Play(SpriteFountain());
  RunTo(12);
  EXPECT_EQ(Count(first), 800);
  EXPECT_EQ(Count(second), 25);
  EXPECT_GT(Count(fountain), 5);
  EXPECT_LE(EffectPoolUsed(manager_), 900);
}

TEST_F(EffectPlayer, TheCallersPlaceAndScaleReachBoundParticlesAtTheNextUpdate) {
  struct Case {
    int32_t translation, rotation, scaling;  // binds
    float x, y, size;  // after the caller moved and scaled the effect, and one update
  };
  // Bound always: moved and scaled; bound when made: stays where it was made; never bound:
  // placed from the world's origin from the start; mixed: each part as its bind says.
  const Case cases[] = {{2, 2, 2, 300 + 2 * 10, -200, 2},
                        {1, 1, 1, kX + 10, kY, 1},
                        {0, 0, 0, 10, 0, 1},
                        {2, 0, 1, 300 + 10, -200, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE("binds " + std::to_string(c.translation) + std::to_string(c.rotation) +
                 std::to_string(c.scaling));
    EffectData data = Root(7);
    EffectNode n = Node(kEffectNodeSprite, 1, 100);
    n.common.bindTranslation = c.translation;
    n.common.bindRotation = c.rotation;
    n.common.bindScaling = c.scaling;
    n.translation.fixed = {10, 0, 0};
    Add(data, 0, n);
    const int h = Play(data);
    RunTo(frame_ + 3);
    const EffectDrawInstance before = Instances(h, 1).at(0);
    SetEffectLocation(manager_, h, 300, -200, 0);
    SetEffectScale(manager_, h, 2, 2, 2);
    EXPECT_EQ(Instances(h, 1).at(0).global.m[0][3], before.global.m[0][3]);
    RunTo(frame_ + 1);
    const EffectDrawInstance after = Instances(h, 1).at(0);
    EXPECT_FLOAT_EQ(after.global.m[0][3], c.x);
    EXPECT_FLOAT_EQ(after.global.m[1][3], c.y);
    EXPECT_FLOAT_EQ(after.global.m[0][0], c.size);
    StopEffect(manager_, h);
  }
}

TEST_F(EffectPlayer, TheDrawHookReportsPixelsAndTheCallersColourOnlyWhileRecording) {
  const int h = Play(SpriteFountain());
  SetEffectColor(manager_, h, 255, 255, 255, 128);
  RunTo(10);
  auto draw = [&] {
    BeginEffectRender(manager_);
    DrawEffect(manager_, h);
    EndEffectRender(manager_);
  };
  draw();
  EXPECT_TRUE(KitTestLastEffectDraw(manager_, h).empty());
  KitTestRecordEffectDraws(manager_, h, true);
  draw();
  const std::vector<KitTestEffectInstance> drawn = KitTestLastEffectDraw(manager_, h);
  ASSERT_EQ(drawn.size(), 10u);
  EXPECT_EQ(drawn[0].node, 1);
  EXPECT_EQ(drawn[0].kind, kEffectNodeSprite);
  EXPECT_NEAR(drawn[0].x, kX - 0.1697f, 0.01f);
  EXPECT_NEAR(drawn[0].y, -kY, 0.01f);
  EXPECT_NEAR(drawn[0].width, 1, 0.01f);
  EXPECT_NEAR(drawn[0].height, 16, 0.01f);
  EXPECT_EQ(drawn[0].r, EffectMulByte(166, 255));
  EXPECT_EQ(drawn[0].a, EffectMulByte(222, 128));
  KitTestRecordEffectDraws(manager_, h, false);
  EXPECT_TRUE(KitTestLastEffectDraw(manager_, h).empty());
}

TEST_F(EffectPlayer, LengthsAreMagnifiedFromVersion8AndByTheLoad) {
  struct Case {
    int32_t version;
    float fileMagnification, loadMagnification;
    float x;  // of a particle placed 10 along x
  };
  const Case cases[] = {{7, 1, 2, 10}, {8, 1, 2, 20}, {8, 1.5f, 2, 30}, {1500, 2, 1, 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE("version " + std::to_string(c.version));
    EffectData data = Root(c.version);
    data.magnification = c.fileMagnification;
    EffectNode n = Node(kEffectNodeSprite, 1, 10);
    n.translation.fixed = {10, 0, 0};
    Add(data, 0, n);
    const int h = Load(manager_, data, c.loadMagnification);
    PlayEffect(manager_, h, 0, 0, 0);
    RunTo(frame_ + 1);
    EXPECT_FLOAT_EQ(Instances(h, 1).at(0).global.m[0][3], c.x);
    ReleaseEffect(manager_, h);
  }
}

TEST_F(EffectPlayer, EffectsWithoutASeedOfTheirOwnPlayTheSameInEveryRun) {
  auto firstX = [this](const EffectData& data) {
    EffectManager* manager = Start(8000);
    const int h = Load(manager, data);
    PlayEffect(manager, h, 0, 0, 0);
    UpdateEffectManager(manager, 1.0f);
    const float x = InstancesOf(manager, h, 1).at(0).global.m[0][3];
    DestroyEffectManager(manager);
    return x;
  };
  EffectData data = SpriteFountain();
  EXPECT_EQ(firstX(data), firstX(data));
  // A seed in the file is the seed: the same particles as with that seed set by hand.
  data.version = 1610;
  data.defaultSeed = 1;
  EXPECT_NEAR(firstX(data), -0.11262f, 0.00001f);
}

TEST_F(EffectPlayer, DynamicEquationsStandInForStoredValues) {
  using Op = EffectEquation::Operator;
  auto constant = [](float v, int32_t to) {
    Op op;
    op.opcode = 0;
    op.outputs = {to};
    op.attributes = {std::bit_cast<int32_t>(v)};
    return op;
  };
  // Run where it is used: 5 children in place of the stored 100.
  EffectEquation five;
  five.phase = 1;
  five.registerCount = 1;
  five.operators = {constant(5, 0)};
  // Run once an update: the effect's frames so far (its time in seconds times 60) along x.
  EffectEquation frames;
  frames.phase = 0;
  frames.registerCount = 3;
  Op times;
  times.opcode = 3;
  times.inputs = {0x1100, 1};
  times.outputs = {0};
  frames.operators = {constant(60, 1), times};
  frames.outputs[0] = 0;
  frames.outputs[1] = frames.outputs[2] = frames.outputs[3] = 2;

  EffectData data = Root(1610);
  data.equations = {five, frames};
  EffectNode n = Node(kEffectNodeSprite, 100, 1000);
  n.common.refMaxGeneration = 0;
  n.translation.refFixed = 1;
  Add(data, 0, n);
  const int h = Play(data);
  RunTo(10);
  EXPECT_EQ(Count(h), 6);
  // The global result an update uses was computed at the end of the one before, before that
  // update's frame was counted: 8 in frame 10.
  for (const EffectDrawInstance& inst : Instances(h, 1))
    EXPECT_FLOAT_EQ(inst.global.m[0][3], kX + 8);
}

void SetTurbulence(EffectNode& n, int32_t mode, float scale) {
  EffectForceField f;
  f.kind = 1;
  f.turbulenceMode = mode;
  f.turbulenceScale = scale;
  n.forces = {f};
}

TEST_F(EffectPlayer, ValuesThatAreNoNumberOrOutOfRangeBecomeWholeNumbersSafely) {
  // The conversion every count, cell and delay goes through: NaN is 0, the rest is held to the
  // int range.
  struct Whole {
    float value;
    int32_t expected;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  for (const Whole w :
       {Whole{nan, 0}, Whole{inf, INT32_MAX}, Whole{-inf, INT32_MIN}, Whole{3e38f, INT32_MAX},
        Whole{-3e38f, INT32_MIN}, Whole{2147483520.0f, INT32_MAX}, Whole{2147483392.0f, 2147483392},
        Whole{-2147483648.0f, INT32_MIN}, Whole{1.9f, 1}, Whole{-1.9f, -1}})
    EXPECT_EQ(EffectTruncate(w.value), w.expected) << w.value;

  // Each value played: a sprite node making up to 20 children one a frame, living 10 frames.
  // Ranges of infinite ends draw NaN (the draw is min + rand * (max - min)). What each value
  // gives: children at frame 3, whether they stand at a place that is a number (those that do
  // not are not drawn), and the instances at frame 33, the root included (0: the effect ended).
  struct Outcome {
    int children;
    bool placed;
    int later;
  };
  constexpr Outcome kPlain = {3, true, 0}, kNoPlace = {3, false, 0}, kAllAtOnce = {20, true, 0},
                    kEndless = {3, true, 21};
  struct Case {
    const char* what;
    void (*set)(EffectNode&, float);
    Outcome nanOrInfinite, huge, hugeNegative;  // NaN and both infinities; 3e38; -3e38
  } cases[] = {
      // Cells of the noise grid stay whole wherever it is asked; a place scaled to no number
      // stays no number.
      {"simple turbulence scale", [](EffectNode& n, float v) { SetTurbulence(n, 0, v); }, kNoPlace,
       kPlain, kPlain},
      {"complex turbulence scale", [](EffectNode& n, float v) { SetTurbulence(n, 1, v); }, kNoPlace,
       kPlain, kPlain},
      {"turbulence at a wild place",
       [](EffectNode& n, float v) {
         SetTurbulence(n, 1, 1);
         n.translation.kind = 0;
         n.translation.fixed = {v, v, v};
       },
       kNoPlace, kPlain, kPlain},
      // A life that is no number never ends; one far below zero ends in the creation update.
      {"life",
       [](EffectNode& n, float v) {
         n.common.life = {v, v};
       },
       kEndless,
       kEndless,
       {0, true, 0}},
      // An interval that is no number or negative is none: every child comes at once; after a huge
      // one the first child lives its life and the effect waits for the next.
      {"interval",
       [](EffectNode& n, float v) {
         n.common.interval = {v, v};
       },
       kAllAtOnce,
       {1, true, 1},
       kAllAtOnce},
      // So does an offset that is no number; with a huge one no child comes, and the effect waits.
      {"offset",
       [](EffectNode& n, float v) {
         n.common.offset = {v, v};
       },
       kAllAtOnce,
       {0, true, 1},
       kAllAtOnce},
      {"sound delay",
       [](EffectNode& n, float v) {
         n.sound.kind = 1;
         n.sound.delay = {v, v};
       },
       kPlain, kPlain, kPlain},
  };
  for (const Case& c : cases) {
    for (const float v : {nan, inf, -inf, 3e38f, -3e38f}) {
      SCOPED_TRACE(std::string(c.what) + " " + std::to_string(v));
      const Outcome expected = v == 3e38f ? c.huge : v == -3e38f ? c.hugeNegative : c.nanOrInfinite;
      EffectData data = Root(1610);
      EffectNode n = Node(kEffectNodeSprite, 20, 10);
      c.set(n, v);
      Add(data, 0, n);
      const int h = LoadEffectData(manager_, data, "wild.efk", 1);
      ASSERT_GE(h, 0);
      ASSERT_EQ(PlayEffect(manager_, h, kX, kY, 0), 0);
      for (int k = 0; k < 3; ++k) UpdateEffectManager(manager_, 1.0f);
      const std::vector<EffectDrawInstance> children = InstancesOf(manager_, h, 1);
      EXPECT_EQ(static_cast<int>(children.size()), expected.children);
      for (const EffectDrawInstance& child : children) {
        bool placed = true;
        for (const auto& row : child.global.m)
          for (const float x : row) placed = placed && std::isfinite(x);
        EXPECT_EQ(placed, expected.placed);
      }
      for (int k = 0; k < 30; ++k) UpdateEffectManager(manager_, 1.0f);
      EXPECT_EQ(EffectLiveInstanceCount(manager_, h), expected.later);
      ReleaseEffect(manager_, h);
    }
  }
}

std::vector<std::string> g_warnings;

// A local equation of 1 + `adds` operators that gives 0.
EffectEquation HeavyEquation(int adds) {
  using Op = EffectEquation::Operator;
  EffectEquation e;
  e.phase = 1;
  e.registerCount = 1;
  Op zero;
  zero.opcode = 0;
  zero.outputs = {0};
  zero.attributes = {0};
  e.operators.push_back(zero);
  Op add;
  add.opcode = 1;
  add.inputs = {0, 0};
  add.outputs = {0};
  e.operators.insert(e.operators.end(), static_cast<size_t>(adds), add);
  return e;
}

TEST_F(EffectPlayer, AnUpdateSpendsNoMoreThanItsBudgetAndSaysOnceThatAnEffectWasCut) {
  constexpr int32_t kEndless = 2147483647;
  EffectData manyNodes = Root(1610);
  EffectNode endless = Node(kEffectNodeSprite, kEndless, 60);
  endless.common.interval = {0, 0};
  for (int i = 0; i < 1000; ++i) Add(manyNodes, 0, endless);
  EffectData bursts = Root(1610);
  EffectNode burst = endless;
  burst.common.burst = {1e9f, 1e9f};
  Add(bursts, 0, burst);
  Add(bursts, 0, endless);
  EffectData equations = Root(1610);
  equations.equations = {HeavyEquation(3000)};
  EffectNode heavy = endless;
  heavy.common.refLife = {0, 0};
  heavy.common.refInterval = {0, 0};
  heavy.common.refBurst = {0, 0};
  heavy.translation.refFixed = 0;
  for (int i = 0; i < 20; ++i) Add(equations, 0, heavy);
  struct Case {
    const char* what;
    const EffectData* data;
  } cases[] = {{"1000 endless nodes", &manyNodes},
               {"endless bursts", &bursts},
               {"3000 operators everywhere", &equations}};
  SetKitLogSink([](KitLogLevel, const char* line) { g_warnings.push_back(line); });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EffectManager* manager = Start(8000);
    g_warnings.clear();
    const int h = LoadEffectData(manager, *c.data, "greedy.efk", 1);
    ASSERT_GE(h, 0);
    PlayEffect(manager, h, kX, kY, 0);
    for (int k = 0; k < 4; ++k) {
      UpdateEffectManager(manager, 1.0f);
      const EffectUpdateWork work = LastEffectUpdateWork(manager);
      EXPECT_LE(work.spawnAttempts, EffectUpdateBudget::kSpawnsPerUpdate);
      EXPECT_LE(work.equationOperators, EffectUpdateBudget::kEquationWork);
      EXPECT_LE(EffectPoolUsed(manager), 8000);
    }
    EXPECT_TRUE(EffectExists(manager, h));
    ASSERT_EQ(g_warnings.size(), 1u);
    EXPECT_NE(g_warnings[0].find("greedy.efk"), std::string::npos);
    DestroyEffectManager(manager);
  }
  SetKitLogSink(nullptr);
}

TEST_F(EffectPlayer, EndlessChildrenWithoutAnIntervalFillThePoolAndTheUpdateStillEnds) {
  EffectData data = Root(7);
  EffectNode n = Node(kEffectNodeSprite, 2147483647, 2);
  n.common.interval = {0, 0};
  Add(data, 0, n);
  const int h = Play(data);
  RunTo(1);
  EXPECT_EQ(EffectPoolUsed(manager_), 8000);
  EXPECT_EQ(Count(h), 8000);
  RunTo(6);
  EXPECT_LE(EffectPoolUsed(manager_), 8000);
  EXPECT_TRUE(EffectExists(manager_, h));
}

TEST_F(EffectPlayer, TheRuntimeHoldsMemoryOnlyForWhatHasPlayedAndKeepsItForReuse) {
  constexpr size_t kMegabyte = size_t{1} << 20;
  EXPECT_LT(EffectRuntimeBytes(manager_), kMegabyte);
  // A small effect: at most 72 sprites at once.
  const int small = Play(SpriteFountain());
  RunTo(100);
  EXPECT_EQ(Count(small), 72);
  EXPECT_LT(EffectRuntimeBytes(manager_), kMegabyte);
  StopEffect(manager_, small);
  RunTo(frame_ + 3);
  EXPECT_EQ(EffectPoolUsed(manager_), 0);
  // Twice a full pool, the first stopped and gone before the second: the second makes nothing.
  EffectData greedy = Root(7);
  EffectNode n = Node(kEffectNodeSprite, 2147483647, 2);
  n.common.interval = {0, 0};
  Add(greedy, 0, n);
  size_t full = 0;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    const int h = Play(greedy);
    RunTo(frame_ + 1);
    EXPECT_EQ(EffectPoolUsed(manager_), 8000);
    if (round == 0) full = EffectRuntimeBytes(manager_);
    EXPECT_EQ(EffectRuntimeBytes(manager_), full);
    StopEffect(manager_, h);
    RunTo(frame_ + 3);
    EXPECT_EQ(EffectPoolUsed(manager_), 0);
  }
  EXPECT_GT(full, 8000 * sizeof(EffectInstance));
}

TEST(EffectStorage, AFullPoolIsMadeAsItFillsAndMadeOnlyOnce) {
  EffectStorage storage(8000);
  EXPECT_EQ(storage.ChunksMade(), 0u);
  EXPECT_EQ(storage.GroupsMade(), 0u);
  // Filled at one depth, emptied, and filled at another, each instance with a group and children
  // (more than an instance holds in itself).
  size_t chunks = 0, groups = 0;
  for (const int32_t depth : {1, 3}) {
    SCOPED_TRACE(depth);
    std::vector<EffectInstance*> made;
    for (int i = 0; i < 8000; ++i) {
      EffectInstance* inst = storage.Allocate(depth);
      ASSERT_NE(inst, nullptr);
      EXPECT_TRUE(inst->children.empty());
      for (int k = 0; k < 6; ++k) inst->children.push_back(nullptr);
      made.push_back(inst);
    }
    EXPECT_EQ(storage.Allocate(depth), nullptr);
    std::vector<EffectGroup*> taken;
    for (int i = 0; i < 8000; ++i) taken.push_back(storage.TakeGroup());
    for (EffectGroup* group : taken) storage.ReturnGroup(group);
    for (EffectInstance* inst : made) storage.Free(inst);
    storage.RemoveEmptyChunks();
    EXPECT_EQ(storage.Used(), 0);
    if (chunks == 0) {
      chunks = storage.ChunksMade();
      groups = storage.GroupsMade();
    }
  }
  EXPECT_EQ(chunks, 500u);
  EXPECT_EQ(groups, 8000u);
  EXPECT_EQ(storage.ChunksMade(), chunks);
  EXPECT_EQ(storage.GroupsMade(), groups);
  // One slot at each of three depths holds more chunks than a pool of 16 packs into.
  EffectStorage small(16);
  for (int32_t depth = 0; depth < 3; ++depth) EXPECT_NE(small.Allocate(depth), nullptr);
  EXPECT_EQ(small.ChunksMade(), 3u);
}

}  // namespace
