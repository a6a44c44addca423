// The frame governor: the effects' shares of the frame follow how long whole frames took.
#include "kit/frame_governor.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

constexpr int64_t kMillisecond = 1'000'000;

TEST(FrameGovernor, TheEffectsSharesShrinkAfterLongFramesAndGrowBackAfterShortOnes) {
  const FrameShares full;
  FrameGovernor governor;
  // Frames of a game at its pace leave the shares whole.
  for (int k = 0; k < 10; ++k) governor.NoteFrame(17 * kMillisecond);
  EXPECT_EQ(governor.Shares().effectDraws, full.effectDraws);
  // A frame twice as long as the aim halves them, in proportion; the statements keep theirs.
  governor.NoteFrame(2 * kFrameAim);
  EXPECT_EQ(governor.Shares().effectUpdate, full.effectUpdate / 2);
  EXPECT_EQ(governor.Shares().effectDraws, full.effectDraws / 2);
  EXPECT_EQ(governor.Shares().statements, full.statements);
  // Frames between three quarters of the aim and the aim hold them where they are.
  governor.NoteFrame(kFrameAim);
  governor.NoteFrame(kFrameAim * 3 / 4);
  EXPECT_EQ(governor.Shares().effectDraws, full.effectDraws / 2);
  // However long the frames, a sixteenth is left, from which they grow back.
  for (int k = 0; k < 20; ++k) governor.NoteFrame(10 * kFramePromise);
  EXPECT_EQ(governor.Shares().effectDraws, full.effectDraws / 16);
  int frames = 0;
  while (governor.Shares().effectDraws < full.effectDraws && frames < 100) {
    const int64_t before = governor.Shares().effectDraws;
    governor.NoteFrame(17 * kMillisecond);
    EXPECT_GT(governor.Shares().effectDraws, before);
    ++frames;
  }
  EXPECT_EQ(governor.Shares().effectDraws, full.effectDraws);
  EXPECT_EQ(governor.Shares().effectUpdate, full.effectUpdate);
  EXPECT_LE(frames, 15) << "a quarter more a short frame";
}

}  // namespace
