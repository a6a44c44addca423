// Motion evaluation, parent inheritance, draw orders and the update pass, on files built in place.
#include "display/motion/motion_player.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <vector>

#include "display/motion/motion_eval.h"
#include "display/motion_writer.h"

namespace {

// The fields stand in the order of the words in the file, seven of 4 bytes each, and Keys writes
// them out in that order.
struct Key {
  int32_t frame;
  int32_t value;
  int32_t interpolation;
  int32_t params[4];
};

// A value track's content: the key count, then 28-byte keys.
std::vector<int32_t> Keys(std::initializer_list<Key> keys) {
  // The braces make a vector of one element holding the count; parentheses would make that many
  // zeros.
  std::vector<int32_t> words{static_cast<int32_t>(keys.size())};
  for (const Key& k : keys) {
    words.insert(words.end(), {k.frame, k.value, k.interpolation, k.params[0], k.params[1],
                               k.params[2], k.params[3]});
  }
  return words;
}

// `parts` includes the root, and the default last frame 10 gives eleven frames, 0 to 10.
MotionHeader Header(uint32_t parts, uint32_t lastFrame = 10) {
  MotionHeader h = ValidHeader();
  h.partCount = parts;
  h.lastFrame = lastFrame;
  return h;
}

// `part` is the position in the file, with the root at 0, not the part's id. In baked data there
// is one entry per frame, so `entry` is the frame number; in a frame evaluated on demand it is 0.
// A missing entry throws from at() and fails the test.
int32_t ValueOf(const MotionData& data, int part, int track, int entry) {
  return data.parts[part].tracks[track].valueKeys.at(entry).value;
}

int32_t SwitchOf(const MotionData& data, int part, int track, int entry) {
  return data.parts[part].tracks[track].switchKeys.at(entry).value;
}

// Each case runs from value 0 at frame 0 to 1000 at frame 10. The key that starts the span decides
// the interpolation, and after the last key its value holds, which frame 12 checks.
TEST(MotionPlayerTest, InterpolatesBetweenKeys) {
  struct Case {
    const char* what;
    int32_t interpolation;
    int32_t params[4];
    // Expected values at frames 0, 2, 5, 9, 10 and 12.
    int32_t expected[6];
    int32_t tolerance;
  } cases[] = {
      {"step", 0, {}, {0, 0, 0, 0, 1000, 1000}, 0},
      {"linear", 1, {}, {0, 200, 500, 900, 1000, 1000}, 0},
      // Tangent targets equal to the ends give the smooth step 3t^2 - 2t^3.
      {"hermite", 2, {0, 0, 0, 1000}, {0, 104, 500, 972, 1000, 1000}, 1},
      // Handles on the ends: the search on the curve parameter keeps it near the line.
      {"bezier", 3, {}, {0, 200, 500, 900, 1000, 1000}, 5},
  };
  for (const Case& c : cases) {
    MotionWriter w(Header(2, 12));
    w.Part(1, -1, -1).Part(0, 0, -1);
    w.Track("POSX", 0, 0,
            Keys({{0, 0, c.interpolation, {c.params[0], c.params[1], c.params[2], c.params[3]}},
                  {10, 1000, 0, {}}}));
    const auto data = w.Parse();
    ASSERT_NE(data, nullptr) << c.what << g_pendingLogText;
    const auto baked = BakeMotionData(*data, true);
    ASSERT_NE(baked, nullptr);
    const int frames[6] = {0, 2, 5, 9, 10, 12};
    for (int i = 0; i < 6; ++i) {
      EXPECT_NEAR(ValueOf(*baked, 1, kTrackPosX, frames[i]), c.expected[i], c.tolerance)
          << c.what << " at frame " << frames[i];
    }
  }
}

TEST(MotionPlayerTest, BezierHandlesBendTheCurve) {
  // The first handle lifted to the end value: the curve rises ahead of the line.
  const MotionBezier lifted{{0.0f, 0.0f, 10.0f, 10.0f}, {0.0f, 1.0f, 1.0f, 1.0f}};
  // A straight line would give 0.2 here, so a result above 0.3 can only come from the lifted
  // handle.
  EXPECT_GT(SolveBezier(lifted, 0.2f), 0.3f);
  EXPECT_NEAR(SolveBezier(lifted, 1.0f), 1.0f, 0.01f);
  EXPECT_NEAR(SolveBezier(lifted, 0.0f), 0.0f, 0.01f);
}

TEST(MotionPlayerTest, ValuesBeforeTheFirstKeyAndClamping) {
  MotionWriter w(Header(2));
  w.Part(1, -1, -1).Track("ANGL", 0, 0, Keys({{0, 5000, 0, {}}}));
  w.Part(0, 0, -1)
      .Track("HIDE", 0, 0, {1, 5, 0})
      .Track("FLPH", 0, 0, {1, 5, 1})
      .Track("TRAN", 0, 0, Keys({{3, 7000, 0, {}}}))
      .Track("SCAX", 0, 0, Keys({{0, 200000, 0, {}}}))
      // Keys: frame, eight offsets, interpolation, four parameters.
      .Track("VERT", 0, 0, {2,  0,  0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0,  //
                            10, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  const auto data = w.Parse();
  ASSERT_NE(data, nullptr) << g_pendingLogText;
  const auto baked = BakeMotionData(*data, true);
  ASSERT_NE(baked, nullptr);
  // HIDE and FLPH have their single key at frame 5, so these frames read the defaults: hidden and
  // not flipped. A part therefore stays hidden until its first HIDE key.
  for (int f : {0, 4}) {
    EXPECT_EQ(SwitchOf(*baked, 1, kTrackHide, f), 1) << f;
    EXPECT_EQ(SwitchOf(*baked, 1, kTrackFlpH, f), 0) << f;
  }
  EXPECT_EQ(SwitchOf(*baked, 1, kTrackHide, 5), 0);
  EXPECT_EQ(SwitchOf(*baked, 1, kTrackFlpH, 5), 1);
  // FLPV has no track at all and reads as not flipped.
  EXPECT_EQ(SwitchOf(*baked, 1, kTrackFlpV, 5), 0);
  EXPECT_EQ(ValueOf(*baked, 1, kTrackTran, 2), 1000);  // the divisor before the first key
  EXPECT_EQ(ValueOf(*baked, 1, kTrackTran, 3), 1000);  // clamped to 1
  // Without keys a scale is 1.0, stored as 1000 because values are multiplied by the divisor.
  EXPECT_EQ(ValueOf(*baked, 1, kTrackScaY, 3), 1000);
  // 200000 would be a scale of 200; it is held at 99.99 times the divisor.
  EXPECT_EQ(ValueOf(*baked, 1, kTrackScaX, 3), 99990);
  // The parsed data keeps its two sparse keys, while the baked copy has one for each frame. Index
  // 5 is thus frame 5, half way from offset 0 to offset 10.
  ASSERT_EQ(data->parts[1].tracks[kTrackVert].cornerKeys.size(), 2u);
  EXPECT_EQ(baked->parts[1].tracks[kTrackVert].cornerKeys[5].offsets[0], 5);
  // The root does not turn.
  EXPECT_EQ(ValueOf(*baked, 0, kTrackAngl, 0), 0);
}

// A parent moving from x 10 to x 110 over frames 0..10 and a child 20 dots right of it.
MotionWriter ParentAndChild(int32_t rate) {
  // Three parts: the root, the parent at index 1 and the child at index 2. A rate of 10000 stands
  // for full inheritance.
  MotionWriter w(Header(3));
  w.Part(1, -1, -1);
  w.Part(0, 0, -1).Track("POSX", 0, 0, Keys({{0, 10000, 1, {}}, {10, 110000, 0, {}}}));
  w.Part(0, 1, 0).Track("POSX", 1, rate, Keys({{0, 20000, 0, {}}}));
  return w;
}

// The parent's position at frame 0 counts in full and the rate scales only its movement since
// then. At frame 5 the parent has moved 50000, so rate 5000 gives 10000 + 20000 + 25000 = 55000,
// and rate 0 stays at 30000.
TEST(MotionPlayerTest, ChildFollowsItsParentAtTheInheritRate) {
  struct Case {
    int32_t rate;
    int32_t atFrame5;
    int32_t atFrame10;
  } cases[] = {{10000, 80000, 130000}, {5000, 55000, 80000}, {0, 30000, 30000}};
  for (const Case& c : cases) {
    const auto data = ParentAndChild(c.rate).Parse();
    ASSERT_NE(data, nullptr) << g_pendingLogText;
    const auto baked = BakeMotionData(*data, true);
    ASSERT_NE(baked, nullptr);
    EXPECT_EQ(ValueOf(*baked, 2, kTrackPosX, 0), 30000) << c.rate;
    EXPECT_EQ(ValueOf(*baked, 2, kTrackPosX, 5), c.atFrame5) << c.rate;
    EXPECT_EQ(ValueOf(*baked, 2, kTrackPosX, 10), c.atFrame10) << c.rate;
    // One frame on demand agrees with the baked frame.
    for (int f : {0, 5, 10}) {
      // The result holds a single entry per track, so it is read at 0 whatever the frame, while
      // the baked data is read at f.
      const auto one = EvaluateMotionFrame(*data, f, false);
      ASSERT_NE(one, nullptr);
      EXPECT_EQ(ValueOf(*one, 2, kTrackPosX, 0), ValueOf(*baked, 2, kTrackPosX, f))
          << c.rate << " frame " << f;
    }
  }
}

// The child's offset of 100 dots along x turns with the parent. A positive quarter turn takes it
// to 100 dots along negative y, so the child ends at x 50, y -100.
TEST(MotionPlayerTest, ParentTurnMovesTheChildOffset) {
  MotionWriter w(Header(3));
  w.Part(1, -1, -1);
  w.Part(0, 0, -1)
      .Track("POSX", 0, 0, Keys({{0, 50000, 0, {}}}))
      .Track("ANGL", 0, 0, Keys({{0, 1571, 0, {}}}));  // pi / 2
  w.Part(0, 1, 0)
      .Track("POSX", 1, 10000, Keys({{0, 100000, 0, {}}}))
      .Track("POSY", 1, 10000, {0})
      .Track("ANGL", 1, 10000, Keys({{0, 100, 0, {}}}));
  const auto data = w.Parse();
  ASSERT_NE(data, nullptr) << g_pendingLogText;
  const auto baked = BakeMotionData(*data, true);
  ASSERT_NE(baked, nullptr);
  // The result is exactly 50000 although the cosine of 1.571 is not quite 0 and would shift x by
  // about 0.02 dots.
  EXPECT_EQ(ValueOf(*baked, 2, kTrackPosX, 3), 50000);
  EXPECT_EQ(ValueOf(*baked, 2, kTrackPosY, 3), -100000);
  // At the full rate the angles add up: 1571 + 100.
  EXPECT_EQ(ValueOf(*baked, 2, kTrackAngl, 3), 1671);
}

TEST(MotionPlayerTest, InheritedHideAndFlips) {
  MotionWriter w(Header(3));
  w.Part(1, -1, -1);
  // The parent shows from frame 0 and hides from frame 4. The child's own HIDE key always shows
  // it, so what changes at frame 4 comes from the parent.
  w.Part(0, 0, -1).Track("HIDE", 0, 0, {2, 0, 0, 4, 1}).Track("FLPH", 0, 0, {1, 0, 1});
  w.Part(0, 1, 0)
      .Track("HIDE", 1, 0, {1, 0, 0})
      .Track("FLPH", 1, 0, {0})
      .Track("POSX", 1, 10000, Keys({{0, 30000, 0, {}}}));
  const auto data = w.Parse();
  ASSERT_NE(data, nullptr) << g_pendingLogText;
  const auto baked = BakeMotionData(*data, true);
  ASSERT_NE(baked, nullptr);
  EXPECT_EQ(SwitchOf(*baked, 2, kTrackHide, 3), 0);
  EXPECT_EQ(SwitchOf(*baked, 2, kTrackHide, 4), 1);
  // A flipped parent mirrors the child's offset.
  EXPECT_EQ(SwitchOf(*baked, 2, kTrackFlpH, 0), 1);
  // The parent sits at x 0, so the mirrored offset of 30 dots is the child's whole position.
  EXPECT_EQ(ValueOf(*baked, 2, kTrackPosX, 0), -30000);
}

TEST(MotionPlayerTest, TicksMapToFrames) {
  // Ticks run at 60 a second and 60 / fps is cut to a whole number of ticks per frame. At 30 fps
  // that is 2, so tick 3 is frame 1; at 7 fps it is 8, so tick 16 is frame 2.
  struct Case {
    uint32_t fps;
    int32_t tick;
    int32_t frame;
  } cases[] = {{30, 0, 0},
               {30, 1, 0},
               {30, 2, 1},
               {30, 3, 1},
               {60, 7, 7},
               {7, 16, 2},
               // No whole tick per frame: one frame per tick instead of a division by zero.
               {0, 5, 5},
               {61, 5, 5},
               {1000, 5, 5}};
  for (const Case& c : cases) {
    EXPECT_EQ(MotionTickToFrame(c.tick, c.fps), c.frame) << c.fps << " fps, tick " << c.tick;
  }
}

TEST(MotionPlayerTest, DrawOrderSortsByPriorityByExchange) {
  MotionWriter w(Header(6));
  w.Part(1, -1, -1);
  // Ids 0 and 2 share priority 5, so their order shows how the sort treats ties.
  const int32_t priorities[] = {5, 3, 5, 1};
  for (int32_t id = 0; id < 4; ++id) {
    w.Part(0, id, -1).Track("PRIO", 0, 0, Keys({{0, priorities[id] * 1000, 0, {}}}));
  }
  w.Part(3, 4, -1);  // hit areas come last
  const auto data = w.Parse();
  ASSERT_NE(data, nullptr) << g_pendingLogText;
  // The parsed and the baked data must give the same order. The baked copy is released from its
  // smart pointer, so this loop owns it and deletes it below, while the parsed one stays with
  // `data`.
  for (const MotionData* source : {data.get(), BakeMotionData(*data, true).release()}) {
    DrawOrderTable table;
    BuildDrawOrder(*source, table, 2);
    // The entries are part ids, after a 0 in the root's slot. Exchanging id 3 into first place
    // sends id 0 to the end, so the tie comes out as 2 before 0. A stable sort would give 0 before
    // 2.
    EXPECT_EQ(table.order, (std::vector<int32_t>{0, 3, 1, 2, 0, 4}));
    // The hit area has no PRIO track; its 128000 puts it behind the other parts here.
    EXPECT_EQ(table.priority, (std::vector<int32_t>{0, 1000, 3000, 5000, 5000, 128000}));
    if (source != data.get()) delete source;
  }
}

TEST(MotionPlayerTest, LoadBakesNowOrOnSelection) {
  const auto file = ParentAndChild(10000);
  CSpriteMotion now;
  // The first flag asks for baking and the second puts it off until Bake is called.
  ASSERT_TRUE(now.Load(true, false, file.Parse()));
  ASSERT_NE(now.data, nullptr);
  EXPECT_TRUE(now.baked);
  // One key for each of the frames 0 to 10.
  EXPECT_EQ(now.data->parts[2].tracks[kTrackPosX].valueKeys.size(), 11u);
  // The table has one entry more than there are frames, and it is built at load even when baking
  // is put off.
  EXPECT_EQ(now.drawOrders.size(), 12u);

  CSpriteMotion later;
  ASSERT_TRUE(later.Load(true, true, file.Parse()));
  EXPECT_EQ(later.data, nullptr);
  // Until Bake runs, `data` is null and the parsed motion waits in `rawData`, so code that reads
  // `data` must allow for that.
  ASSERT_NE(later.rawData, nullptr);
  EXPECT_EQ(later.drawOrders.size(), 12u);
  later.Bake();
  ASSERT_NE(later.data, nullptr);
  EXPECT_TRUE(later.baked);
  EXPECT_EQ(ValueOf(*later.data, 2, kTrackPosX, 10), 130000);

  // A failed read leaves the motion as it was.
  EXPECT_FALSE(later.Load(true, true, std::unique_ptr<MotionData>()));
  EXPECT_NE(later.data, nullptr);
}

// Hit-area parts of 10 x 20 dots at x = 5 i, with their source image index `source`.
MotionWriter HitAreas(int count, int32_t source) {
  // The extra part is the root, which the header's count includes.
  MotionWriter w(Header(static_cast<uint32_t>(count + 1)));
  w.Part(1, -1, -1);
  for (int32_t i = 0; i < count; ++i) {
    // Kind 3 marks a hit area, the kind that UpdateMotionFrame records.
    w.Part(3, i, -1)
        .Chunk("AREA", {0, 0, 10, 20})
        .Chunk("PCID", {source})
        .Track("POSX", 0, 0, Keys({{0, 5000 * i, 0, {}}}));
  }
  return w;
}

TEST(MotionPlayerTest, UpdateRecordsAtMostTenHitRectangles) {
  // The array is the whole room there is. Twelve parts are offered and ten come back, so the parts
  // beyond its size are dropped.
  std::array<MotionHitRect, kMaxMotionHitRects> rects{};
  CSpriteMotion motion;
  ASSERT_TRUE(motion.Load(true, false, HitAreas(12, 0).Parse()));
  EXPECT_EQ(UpdateMotionFrame(motion, 1u, rects), 10);
  // Part 3 sits at x 15 and is 10 dots wide, so it spans 15 to 25.
  EXPECT_EQ(rects[3].left, 15);
  EXPECT_EQ(rects[3].top, 0);
  EXPECT_EQ(rects[3].right, 25);
  EXPECT_EQ(rects[3].bottom, 20);
  // Without the sprite's first source nothing is recorded.
  EXPECT_EQ(UpdateMotionFrame(motion, 0u, rects), 0);

  // Parts cut from a source the sprite lacks are not recorded.
  CSpriteMotion missing;
  ASSERT_TRUE(missing.Load(true, false, HitAreas(2, 5).Parse()));
  EXPECT_EQ(UpdateMotionFrame(missing, 1u, rects), 0);
  // The shift binds tighter than the or, so bits 0 and 5 are set. Both are needed: bit 0 for
  // anything to be recorded, bit 5 for these parts.
  EXPECT_EQ(UpdateMotionFrame(missing, 1u | 1u << 5, rects), 2);
}

TEST(MotionPlayerTest, UserNumberOneSetsTheLoopStart) {
  MotionWriter w(Header(2));
  w.Part(1, -1, -1);
  // The user number 0x101 keeps its low byte and reads as 1; the key sits at frame 4.
  w.Part(0, 0, -1).Track("UDAT", 0, 0, {0x59454b55, 24, 0x5459454b, 4, 4, 0x4e59454b, 4, 0x101});
  // The loop start has to be found in baked frames and in frames evaluated on demand.
  for (bool bake : {true, false}) {
    CSpriteMotion motion;
    ASSERT_TRUE(motion.Load(bake, false, w.Parse())) << g_pendingLogText;
    std::array<MotionHitRect, kMaxMotionHitRects> rects{};
    motion.current = 7;  // frame 3 at 30 fps
    UpdateMotionFrame(motion, 1u, rects);
    EXPECT_EQ(motion.loopStart, 0) << bake;
    motion.current = 9;  // frame 4
    UpdateMotionFrame(motion, 1u, rects);
    // What is stored is the tick that reached the key, 9, not its frame number, 4.
    EXPECT_EQ(motion.loopStart, 9) << bake;
  }
}

TEST(MotionPlayerTest, ZeroDivisorIsSafe) {
  auto data = ParentAndChild(5000).Parse();
  ASSERT_NE(data, nullptr);
  // Parse refuses a header with a zero divisor or frame rate, so both are cleared after parsing.
  data->divisor = 0;
  data->framesPerSecond = 0;
  data->parts[2].tracks[kTrackFlpH].inheritFlag = 1;  // takes the offset in whole dots
  CSpriteMotion motion;
  ASSERT_TRUE(motion.Load(true, false, std::move(data)));
  std::array<MotionHitRect, kMaxMotionHitRects> rects{};
  // With a frame rate of 0 each tick counts as one frame, so this is frame 5, where the parent has
  // already moved.
  motion.current = 5;
  // No part is a hit area, so the count is 0; the call is here to show that evaluation gets
  // through.
  EXPECT_EQ(UpdateMotionFrame(motion, 1u, rects), 0);
  DrawOrderTable table;
  BuildDrawOrder(*motion.data, table, 5);
  EXPECT_EQ(table.order.size(), 3u);
}

// Each edge is its distance from the origin times the scale. With origin 5 and scale 2, left is (0
// - 5) * 2 = -10 and right is (10 - 5) * 2 = 10.
TEST(MotionPlayerTest, HitRectanglesScaleAboutTheOrigin) {
  struct Case {
    const char* what;
    int32_t originX, originY, scaleX, scaleY;
    MotionHitRect expected;
  } cases[] = {
      {"unscaled", 2, 0, 1000, 1000, {-2, 0, 8, 20}},
      {"doubled", 5, 10, 2000, 2000, {-10, -20, 10, 20}},
      {"mirrored", 2, 0, -1000, 1000, {-8, 0, 2, 20}},
      {"scaled to nothing", 2, 0, 0, 1000, {}},
  };
  for (const Case& c : cases) {
    MotionWriter w(Header(2));
    w.Part(1, -1, -1);
    w.Part(3, 0, -1)
        .Chunk("AREA", {0, 0, 10, 20})
        .Chunk("ORGX", {c.originX})
        .Chunk("ORGY", {c.originY})
        .Track("SCAX", 0, 0, Keys({{0, c.scaleX, 0, {}}}))
        .Track("SCAY", 0, 0, Keys({{0, c.scaleY, 0, {}}}));
    CSpriteMotion motion;
    ASSERT_TRUE(motion.Load(true, false, w.Parse())) << c.what << g_pendingLogText;
    std::array<MotionHitRect, kMaxMotionHitRects> rects{};
    const int32_t count = UpdateMotionFrame(motion, 1u, rects);
    // A part scaled to nothing is not recorded, so its slot keeps the zeros it started with.
    EXPECT_EQ(count, c.scaleX != 0 ? 1 : 0) << c.what;
    EXPECT_EQ((std::vector<int32_t>{rects[0].left, rects[0].top, rects[0].right, rects[0].bottom}),
              (std::vector<int32_t>{c.expected.left, c.expected.top, c.expected.right,
                                    c.expected.bottom}))
        << c.what;
  }
}

// Every visited part of a frame as the walk places it: id, then the placement's numbers.
std::vector<std::vector<double>> PlacedFrame(CSpriteMotion& motion, int32_t tick) {
  std::vector<std::vector<double>> placed;
  motion.current = tick;
  MotionFrameTransform transform;
  transform.x = 100;
  transform.y = 50;
  transform.angle = 0.0f;
  // 7u says that sources 0, 1 and 2 are present, the three that the parts below are cut from.
  WalkMotionFrame(motion, 7u, transform, [&](const MotionFrameVisit& at) {
    MotionPartPlacement p;
    // A part that was visited but not placed leaves a row with its id alone, so a difference in
    // placing still shows.
    if (!PlaceMotionPart(*at.part, *at.state, at.divisor, at.rootX, at.rootY, at.transform, p)) {
      placed.push_back({static_cast<double>(at.part->id)});
      return;
    }
    std::vector<double> row{static_cast<double>(at.part->id),
                            double(p.left),
                            double(p.top),
                            double(p.right),
                            double(p.bottom),
                            double(p.srcLeft),
                            double(p.srcTop),
                            double(p.srcRight),
                            double(p.srcBottom),
                            double(p.originX),
                            double(p.originY),
                            p.scaleX,
                            p.scaleY,
                            p.alpha,
                            p.angle,
                            double(p.flipH),
                            double(p.flipV)};
    row.insert(row.end(), std::begin(p.corners), std::end(p.corners));
    placed.push_back(row);
  });
  return placed;
}

// The same file goes down three paths: packed frame states, baked tracks and evaluation on demand.
// For each tick they must agree on which parts are visited, in what order, and on each placement
// number exactly.
TEST(MotionPlayerTest, BakedFramesPlaceLikeFramesEvaluatedOnDemand) {
  MotionHeader h = Header(4, 12);
  h.framesPerSecond = 60;  // one frame per tick
  MotionWriter w(h);
  w.Part(1, -1, -1).Track("POSX", 0, 0, Keys({{0, 4000, 1, {}}, {12, -6000, 1, {}}}));
  // Ids out of file order, and priorities that reverse the draw order from frame 2 on.
  const int32_t ids[] = {2, 0, 1};
  for (int32_t j = 0; j < 3; ++j) {
    w.Part(0, ids[j], -1)
        .Chunk("AREA", {4 * j, 0, 16 + 4 * j, 20})
        .Chunk("ORGX", {8})
        .Chunk("ORGY", {10})
        .Chunk("PCID", {j});
    // At frame 1 the three priorities all pass through 1500, so the paths must break that tie
    // alike too.
    w.Track("PRIO", 0, 0, Keys({{0, 1000 * j, 1, {}}, {2, 3000 - 1000 * j, 1, {}}}));
    // Marks each part's state: origin x is 9 + j.
    w.Track("ORFX", 0, 0, Keys({{0, 1000 * (j + 1), 0, {}}}));
    w.Track("POSX", 0, 0, Keys({{0, 20000 * j, 1, {}}, {12, 5000 - 3000 * j, 2, {0, 0, 0, 1000}}}));
    // The first key is at frame 3, so frames 0 to 2 exercise the default before it.
    w.Track("POSY", 0, 0, Keys({{3, -7000, 3, {}}, {9, 11000 + j, 1, {}}}));
    w.Track("ANGL", 0, 0, Keys({{0, 300 * j, 1, {}}, {12, 2500, 1, {}}}));
    w.Track("SCAX", 0, 0, Keys({{0, 1000, 1, {}}, {12, 1500 - 700 * j, 1, {}}}));
    w.Track("SCAY", 0, 0, Keys({{0, 800, 0, {}}, {6, 1200, 1, {}}}));
    w.Track("TRAN", 0, 0, Keys({{0, 1000, 1, {}}, {12, 250 * j, 1, {}}}));
    w.Track("IMGW", 0, 0, Keys({{0, 0, 1, {}}, {12, 4000 * j, 1, {}}}));
    w.Track("ORFY", 0, 0, Keys({{5, 3000, 0, {}}}));
    // Part j is shown from frame 0 and hidden from frame 4 + j.
    w.Track("HIDE", 0, 0, {2, 0, 0, 4 + j, 1});
    w.Track("FLPH", 0, 0, {2, 0, j % 2, 6, (j + 1) % 2});
    w.Track("VERT", 0, 0, {2,  0, 0,  0, 0, 0, 0, 0,  0, 0, 1, 0, 0, 0, 0,  //
                           10, 3, -2, 1, j, 0, 0, -4, 5, 1, 0, 0, 0, 0});
  }
  CSpriteMotion baked, unpacked, evaluated;
  ASSERT_TRUE(baked.Load(true, false, w.Parse())) << g_pendingLogText;
  ASSERT_TRUE(unpacked.Load(true, false, w.Parse()));
  ASSERT_TRUE(evaluated.Load(false, false, w.Parse()));
  // Four parts with the root, times the frames 0 to 12.
  ASSERT_EQ(baked.data->frameStates.size(), 4u * 13u);
  // Without its packed table a baked motion reads its tracks.
  unpacked.data->frameStates.clear();
  // Part j hides from frame 4 + j on, so 4 + 5 + 6 parts are visited, all of them placed.
  size_t placed = 0;
  // Ticks 13 and 14 lie past the last frame, and the three paths must handle them alike.
  for (int32_t tick = 0; tick <= 14; ++tick) {
    const auto expected = PlacedFrame(evaluated, tick);
    EXPECT_EQ(PlacedFrame(baked, tick), expected) << tick;
    EXPECT_EQ(PlacedFrame(unpacked, tick), expected) << tick;
    for (const auto& row : PlacedFrame(baked, tick)) {
      if (row.size() < 2) continue;
      ++placed;
      // Turns the id back into the file position j: id 2 was written first, id 0 second and id 1
      // third.
      const int j = row[0] == 2 ? 0 : row[0] == 0 ? 1 : 2;
      // Column 9 of a row is the origin x. ORGX gives 8 and ORFX adds j + 1, so a state taken from
      // another part would show here.
      EXPECT_EQ(row[9], 9 + j) << "part " << row[0] << " at tick " << tick;
    }
  }
  // Guards against the comparisons above passing on empty frames.
  EXPECT_EQ(placed, 15u);
}

}  // namespace
