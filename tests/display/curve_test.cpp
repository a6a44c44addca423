// The curve table's slots and CurveTrack::Build.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "display/curve_eval.h"
#include "display/curve_table.h"
#include "display/curve_track.h"

namespace {

// Runs the global curve table through its limits and builds tracks whose curves live in its slots.
// The fixture makes a new table before each test and destroys it afterwards, so slot indexes can
// be predicted from 0. Tests change the table through the slot functions or CurveTrack::Build,
// then read the keys back directly or evaluate the curve; -1 stands for no slot throughout. The
// track tests use the same fixture through an alias, and LerpByFrame needs no table at all.
class CurveTableTest : public ::testing::Test {
 protected:
  // A fatal failure here makes gtest skip the test body, so no test dereferences a table that was
  // not made.
  void SetUp() override { ASSERT_TRUE(CreateCurveTable()); }
  void TearDown() override { DestroyCurveTable(); }

  // Sums the used flags over the whole table, so it needs g_curveTable to exist; call it before
  // DestroyCurveTable, not after.
  static int UsedSlots() {
    int used = 0;
    for (uint32_t i = 0; i < g_curveTable->slotCount; ++i) used += g_curveTable->slots[i].used;
    return used;
  }
};

using CurveTrackTest = CurveTableTest;

TEST_F(CurveTableTest, AllocatedSlotHasLinkedZeroedKeys) {
  const int32_t index = AllocCurveSlot(3);
  ASSERT_EQ(index, 0);
  const CurveSlot& slot = g_curveTable->slots[index];
  EXPECT_TRUE(slot.used);
  EXPECT_EQ(slot.keyCount, 3);
  ASSERT_NE(slot.keys, nullptr);
  ASSERT_NE(slot.coefficients, nullptr);
  ASSERT_NE(slot.scratch, nullptr);
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(slot.keys[k].time, 0.0f);
    EXPECT_EQ(slot.keys[k].value, 0.0f);
    EXPECT_EQ(slot.coefficients[k], 0.0f);
    EXPECT_EQ(slot.scratch[k], 0.0f);
    // The keys form a doubly linked list inside one array: key 1 points back to key 0 and on to
    // key 2, and both ends are null.
    EXPECT_EQ(slot.keys[k].previous, k > 0 ? &slot.keys[k - 1] : nullptr);
    EXPECT_EQ(slot.keys[k].next, k < 2 ? &slot.keys[k + 1] : nullptr);
  }
}

TEST_F(CurveTableTest, FreeReportsOnlyUsedSlotsAndZeroesThem) {
  const int32_t index = AllocCurveSlot(2);
  ASSERT_GE(index, 0);
  EXPECT_TRUE(FreeCurveSlot(index));
  const CurveSlot& slot = g_curveTable->slots[index];
  EXPECT_FALSE(slot.used);
  EXPECT_EQ(slot.keys, nullptr);
  EXPECT_EQ(slot.coefficients, nullptr);
  EXPECT_EQ(slot.scratch, nullptr);
  EXPECT_EQ(slot.keyCount, 0);

  // The first entry is the slot just freed, so a second free must report false; 1024 is one past
  // the last slot.
  for (int32_t bad : {index, -1, -7, 1024, 1 << 30}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(FreeCurveSlot(bad));
  }
}

TEST_F(CurveTableTest, FreedSlotIsTakenAgainBeforeLaterOnes) {
  const int32_t a = AllocCurveSlot(1);
  const int32_t b = AllocCurveSlot(4);
  const int32_t c = AllocCurveSlot(2);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(c, 2);
  ASSERT_TRUE(FreeCurveSlot(b));
  // Slots 0 and 2 are still used, so the lowest free index is 1. It comes back with 7 keys instead
  // of its former 4, and the next request moves on to 3.
  EXPECT_EQ(AllocCurveSlot(7), b);
  EXPECT_EQ(g_curveTable->slots[b].keyCount, 7);
  EXPECT_EQ(AllocCurveSlot(1), 3);
}

TEST_F(CurveTableTest, FullTableGivesNoSlotUntilOneIsFreed) {
  for (int32_t i = 0; i < 1024; ++i) ASSERT_EQ(AllocCurveSlot(2), i);
  EXPECT_EQ(AllocCurveSlot(2), -1);
  ASSERT_TRUE(FreeCurveSlot(700));
  EXPECT_EQ(AllocCurveSlot(2), 700);
  EXPECT_EQ(AllocCurveSlot(2), -1);
}

TEST_F(CurveTableTest, KeyCountsOutsideTheLimitGetNoSlot) {
  // 4097 is one key over the limit. The accepted 4096 below marks the other side of that edge.
  for (int32_t n :
       {0, -1, std::numeric_limits<int32_t>::min(), 4097, std::numeric_limits<int32_t>::max()}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(AllocCurveSlot(n), -1);
  }
  EXPECT_EQ(UsedSlots(), 0);
  const int32_t index = AllocCurveSlot(4096);
  ASSERT_GE(index, 0);
  EXPECT_EQ(g_curveTable->slots[index].keys[4095].next, nullptr);
}

TEST_F(CurveTableTest, WithoutTheTableNothingIsAllocatedOrEvaluated) {
  ASSERT_GE(AllocCurveSlot(3), 0);
  DestroyCurveTable();  // frees the used slot too; the sanitizer's leak check watches this
  EXPECT_EQ(g_curveTable, nullptr);
  EXPECT_EQ(AllocCurveSlot(3), -1);
  EXPECT_FALSE(FreeCurveSlot(0));
  EXPECT_EQ(EvaluateCurve(0, kCurveLinear, 1.0f), 0.0f);
  // There is no result to check; the call only has to return without a table.
  PrepareCurveCoefficients(0);

  CurveTrack track;
  track.points = {{0.0f, 1.0f}, {10.0f, 2.0f}};
  EXPECT_EQ(track.Build(false, 0.0f), 2.0f);
  EXPECT_EQ(track.slot, -1);
  // TearDown destroys a table after every test, so one is made again here.
  ASSERT_TRUE(CreateCurveTable());
}

// Points (0, 10), (30, 20), (30, 40) from the value 5: the curve holds offsets from 40.
TEST_F(CurveTrackTest, BuildMakesOffsetsFromTheLastValueStartingAtTheCurrentOne) {
  CurveTrack track;
  track.points = {{0.0f, 10.0f}, {30.0f, 20.0f}, {30.0f, 40.0f}};
  track.kind = kCurveLinear;
  track.frame = 17;
  const float final = track.Build(false, 5.0f);
  EXPECT_EQ(final, 40.0f);
  ASSERT_GE(track.slot, 0);
  const CurveSlot& slot = g_curveTable->slots[track.slot];
  ASSERT_EQ(slot.keyCount, 3);
  // Point times are durations, and keys hold their running sums: 0, 0 + 30, 30 + 30. The first
  // value is 5 - 40 = -35, taken from the current value and not from the first point's 10; the
  // second is 20 - 40 = -20.
  const float times[] = {0.0f, 30.0f, 60.0f};
  const float values[] = {-35.0f, -20.0f, 0.0f};
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(slot.keys[k].time, times[k]);
    EXPECT_EQ(slot.keys[k].value, values[k]);
  }
  EXPECT_EQ(slot.firstTime, 0.0f);
  EXPECT_EQ(slot.period, 60.0f);
  EXPECT_EQ(track.frame, 0u);
  EXPECT_EQ(track.lastFrame, 59);
  EXPECT_FALSE(track.loop);

  struct Shown {
    float frame;
    float value;
  };
  // Frame 15 lies halfway between -35 and -20, at -27.5, and adding the final 40 gives 12.5.
  for (const Shown& s : {Shown{0, 5}, Shown{15, 12.5f}, Shown{30, 20}, Shown{45, 30}}) {
    SCOPED_TRACE(s.frame);
    EXPECT_FLOAT_EQ(final + EvaluateCurve(track.slot, track.kind, s.frame), s.value);
  }
}

TEST_F(CurveTrackTest, BuildSumsDurationsAndEndsOnTheLongestTime) {
  struct Case {
    std::vector<CurveTrackPoint> points;
    int32_t lastFrame;
  };
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // lastFrame is the longest running sum cut to an int, less one and never below 0. For 0, 40, -15
  // the sums are 0, 40, 25, so 40 - 1 = 39; an infinite sum is held at the largest int first.
  const Case cases[] = {
      {{{5.0f, 1.0f}}, 4},
      {{{0.0f, 1.0f}}, 0},                // int(0) - 1 is negative
      {{{0.0f, 1.0f}, {0.5f, 2.0f}}, 0},  // int(0.5) - 1 too
      {{{0.0f, 1.0f}, {12.75f, 2.0f}}, 11},
      {{{0.0f, 1.0f}, {40.0f, 2.0f}, {-15.0f, 3.0f}}, 39},  // a backward step keeps the maximum
      {{{0.0f, 1.0f}, {inf, 2.0f}}, std::numeric_limits<int32_t>::max() - 1},
      {{{10.0f, 1.0f}, {nan, 2.0f}, {5.0f, 3.0f}}, 9},  // NaN times never count as longer
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.points.size());
    CurveTrack track;
    track.points = c.points;
    EXPECT_EQ(track.Build(true, 0.0f), c.points.back().value);
    EXPECT_EQ(track.lastFrame, c.lastFrame);
    EXPECT_TRUE(track.loop);
    for (float t : {0.0f, 3.0f, 1e9f}) {
      // Results are ignored: the point is that every kind from 0 to 9 returns on these odd key
      // times, even far past the end.
      for (int32_t kind = 0; kind <= 9; ++kind) EvaluateCurve(track.slot, kind, t);
    }
    EXPECT_TRUE(FreeCurveSlot(track.slot));
  }
}

TEST_F(CurveTrackTest, RebuildingATrackReusesItsSlot) {
  CurveTrack track;
  track.points = {{0.0f, 0.0f}, {10.0f, 10.0f}};
  float value = 0.0f;
  // Three times as many builds as there are slots, each starting from the value the last one
  // returned. A build that took a second slot would fail the index check at once.
  for (int i = 0; i < 3 * 1024; ++i) {
    value = track.Build(true, value);
    ASSERT_EQ(track.slot, 0) << i;
  }
  EXPECT_EQ(UsedSlots(), 1);
}

TEST_F(CurveTrackTest, BuildWithoutPointsLeavesNoCurveAndKeepsTheValue) {
  CurveTrack track;
  track.points = {{0.0f, 1.0f}, {10.0f, 2.0f}};
  track.Build(false, 0.0f);
  ASSERT_GE(track.slot, 0);
  track.points.clear();
  track.frame = 5;
  // With no last point to return, Build hands back the current value it was given, and the slot of
  // the earlier curve is released.
  EXPECT_EQ(track.Build(true, 7.5f), 7.5f);
  EXPECT_EQ(track.slot, -1);
  EXPECT_EQ(track.frame, 0u);
  EXPECT_EQ(track.lastFrame, 0);
  EXPECT_EQ(UsedSlots(), 0);
}

TEST_F(CurveTrackTest, BuildWithoutASlotStillReturnsTheLastValue) {
  // Both when the table is full and when the track has more points than a slot takes.
  CurveTrack tooLong;
  for (int32_t i = 0; i <= 4096; ++i) tooLong.points.push_back({1.0f, float(i)});
  EXPECT_EQ(tooLong.Build(false, 0.0f), 4096.0f);
  EXPECT_EQ(tooLong.slot, -1);
  EXPECT_EQ(tooLong.lastFrame, 4096);  // 4,097 frames in all

  for (int i = 0; i < 1024; ++i) ASSERT_GE(AllocCurveSlot(1), 0);
  CurveTrack track;
  track.points = {{0.0f, 3.0f}, {20.0f, 9.0f}};
  EXPECT_EQ(track.Build(false, 1.0f), 9.0f);
  EXPECT_EQ(track.slot, -1);
  EXPECT_EQ(track.lastFrame, 19);
  // No slot evaluates to an offset of 0, so adding the returned final value shows 9 straight away.
  EXPECT_EQ(EvaluateCurve(track.slot, kCurveLinear, 4.0f), 0.0f);
}

TEST(LerpByFrame, InterpolatesByFrameAndEndsAtEndForNoFrames) {
  struct Case {
    int32_t frames, frame;
    float start, end, expected;
  };
  // The result is start + (end - start) * frame / frames: 2 + 8 * 1 / 4 = 4. Frames past the end
  // are not clamped, so 20 of 10 gives 4 from a range of 0 to 2.
  const Case cases[] = {
      {10, 0, 3.0f, 8.0f, 3.0f}, {10, 10, 3.0f, 8.0f, 8.0f}, {10, 5, 0.0f, 20.0f, 10.0f},
      {4, 1, 2.0f, 10.0f, 4.0f}, {10, 20, 0.0f, 2.0f, 4.0f}, {8, 2, 10.0f, 2.0f, 8.0f},
      {0, 0, 3.0f, 8.0f, 8.0f},  {0, 5, 3.0f, 3.0f, 3.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.frames << " " << c.frame);
    EXPECT_FLOAT_EQ(LerpByFrame(c.frames, c.frame, c.start, c.end), c.expected);
  }
}

}  // namespace
