// The score popup and the life bar's sparkle on their own: the popup's size by amount and its
// 128-frame rise, the sparkle's 25 frames, held still under a system screen.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "base/task.h"
#include "script/interpreter_fixture.h"
#include "widgets/gauges/adv_add_score.h"
#include "widgets/gauges/star_effect.h"

namespace {

using GaugesPopup = Interpreter;

TEST_F(GaugesPopup, LargerAmountsShowLargerUpToTwice) {
  struct Case {
    int64_t amount;
    float scale;
    const char* text;
  };
  const Case cases[] = {
      {1, 1.0f, "+1"},           {249, 1.0f, "+249"},     {250, 1.1f, "+250"},
      {1250, 1.5f, "+1250"},     {2500, 2.0f, "+2500"},   {INT64_C(2147483648), 2.0f, "+2147483648"},
      {-5000, 1.0f, "-5000"},    {INT64_C(-2147483648), 1.0f, "-2147483648"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.amount);
    auto* popup = new CAdvAddScore(kPopupPlusDigits, c.amount, 0.0f, 0.0f);
    ASSERT_NE(popup, nullptr);
    EXPECT_FLOAT_EQ(popup->scale, c.scale);
    EXPECT_EQ(popup->text, c.text);
    EXPECT_EQ(popup->kind, 14);
    delete popup;
  }
}

TEST_F(GaugesPopup, APopupRisesAndFadesFor128FramesAndASparkleLives25) {
  auto* popup = new CAdvAddScore(kPopupMinusDigits, -7, 100.0f, 200.0f);
  auto* star = new CStarEffect(50.0f, 60.0f);
  ASSERT_NE(popup, nullptr);
  ASSERT_NE(star, nullptr);

  main_->systemScreenOpen = 1;
  Frames(10);
  // The sparkle holds still; the popup goes on.
  EXPECT_EQ(star->frame, 0);
  EXPECT_EQ(star->x, 50.0f);
  main_->systemScreenOpen = 0;

  Frames(14);
  EXPECT_EQ(star->frame, 14);
  EXPECT_EQ(star->x, 64.0f);
  EXPECT_EQ(star->y, 46.0f);
  Frames(10);
  ASSERT_EQ(CountTasksOfKind(kStarEffectKind), 1);
  EXPECT_NEAR(star->alpha, 0.04f, 1e-6f);
  Frames(1);
  EXPECT_EQ(CountTasksOfKind(kStarEffectKind), 0);

  // 35 frames so far; alpha 255 falls by 2 a frame and the popup goes when it passes 0.
  EXPECT_EQ(popup->y, 200.0f - 35.0f);
  EXPECT_EQ(popup->alpha, 255 - 70);
  Frames(127 - 35);
  ASSERT_EQ(CountTasksOfKind(kAddScoreKind), 1);
  EXPECT_EQ(popup->alpha, 1);
  Frames(1);
  EXPECT_EQ(CountTasksOfKind(kAddScoreKind), 0);
}

}  // namespace
