// The glass effect over the story and its trace lines.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "adv/effects/ghost_line.h"
#include "adv/effects/glass_save_block.h"
#include "adv/effects/synesthesia_glass.h"
#include "base/rand.h"
#include "base/task.h"
#include "display/blend_mode.h"
#include "display/particle/effect_host.h"
#include "display/screen_host.h"
#include "kit/draw.h"
#include "kit/graph.h"
#include "kit/testing.h"
#include "settings/global_config.h"
#include "support/game_globals.h"
#include "support/pixels.h"
#include "support/temp_folder.h"

namespace {

constexpr KitPixel kTint{160, 44, 55, 255};

class ScreenEffectsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartTaskSystem();
    InitGraph();
    screen_ = MakeScreen(width_, height_, false);
    SetDrawScreen(screen_);
    SetDrawMode(kDrawNearest);
    SetDrawBright(255, 255, 255);
    ForgetBlendCache();
    rand_.Seed(7);
    g_effectHost.rand = &rand_;
    g_screenHost.screenWidth = &width_;
    g_screenHost.screenHeight = &height_;
    options_ = std::make_unique<CGlobalConfig>();
    g_globalConfig = options_.get();
  }
  void TearDown() override {
    g_glassSaveBlock = nullptr;
    g_globalConfig = nullptr;
    g_effectHost = EffectHost();
    g_screenHost = ScreenHost();
    ShutdownTaskSystem();
    ForgetBlendCache();
    InitGraph();
  }

  void Fill(KitPixel colour) {
    SetDrawBlendMode(kBlendNone, 255);
    DrawBox(0, 0, width_, height_, GetColor(colour.r, colour.g, colour.b), 1);
    ForgetBlendCache();
  }
  static bool Alive(const Task* task) {
    bool found = false;
    WalkTasks([&](Task* t) { found = found || t == task; });
    return found;
  }
  static CAdvEffectGhostLine* NewestLine() {
    CAdvEffectGhostLine* newest = nullptr;
    WalkTasks([&](Task* t) {
      if (auto* line = dynamic_cast<CAdvEffectGhostLine*>(t)) newest = line;
    });
    return newest;
  }

  // The user options read and write their file in the current folder.
  TempFolder folder_{"screen_effects", true};
  LogCapture log_;
  CRand rand_;
  int32_t width_ = 320;
  int32_t height_ = 240;
  int screen_ = -1;
  std::unique_ptr<CGlobalConfig> options_;
};

TEST_F(ScreenEffectsTest, FreshGlassReachesItsColourOneUnitAFrame) {
  GlassSaveBlock saved{};
  saved.present = 1;
  g_glassSaveBlock = &saved;
  auto* glass = new CAdvEffectSynesthesiaGlass();
  EXPECT_EQ(glass->kind, kGlassEffectKind);
  EXPECT_EQ(glass->GetPriority(), 3190.0f);

  for (int i = 0; i < 159; ++i) glass->Update();
  EXPECT_EQ(glass->currentR, 159);
  EXPECT_EQ(glass->currentG, 44);
  EXPECT_EQ(glass->currentB, 55);
  glass->Update();
  EXPECT_EQ(glass->currentR, 160);

  glass->SetColor(0, 0, 0);
  for (int i = 0; i < 159; ++i) glass->Update();
  EXPECT_EQ(glass->currentR, 1);
  glass->Update();
  EXPECT_EQ(glass->currentR, 0);

  // The saved copy keeps the colour in the order r, b, g, and loses the glass with it.
  glass->SetColor(1, 2, 3);
  glass->SetStrength(0.25f);
  // Packed fields are copied out before they are compared.
  const int32_t r = saved.colourR, b = saved.colourB, g = saved.colourG;
  const float strength = saved.strength;
  EXPECT_EQ(r, 1);
  EXPECT_EQ(b, 3);
  EXPECT_EQ(g, 2);
  EXPECT_EQ(strength, 0.25f);
  delete glass;
  const uint8_t present = saved.present;
  EXPECT_EQ(present, 0);
}

TEST_F(ScreenEffectsTest, TraceLineDiesInItsTwentiethUpdate) {
  auto* glass = new CAdvEffectSynesthesiaGlass();
  glass->Update();
  CAdvEffectGhostLine* line = NewestLine();
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->kind, kGlassEffectKind);
  EXPECT_FLOAT_EQ(line->GetPriority(), 3190.2f);
  EXPECT_EQ(line->y1, 2.0f);
  EXPECT_EQ(line->y2, 3.0f);
  EXPECT_EQ(line->x2, 320.0f);

  // Red added over the picture, one row high.
  Fill({200, 200, 200, 255});
  line->Draw();
  EXPECT_EQ(KitTestReadPixel(screen_, 100, 2), (KitPixel{255, 200, 200, 255}));
  EXPECT_EQ(KitTestReadPixel(screen_, 100, 3), (KitPixel{200, 200, 200, 255}));

  // A system screen freezes the glass and its lines.
  uint8_t systemScreen = 1;
  g_effectHost.systemScreenOpen = &systemScreen;
  glass->Update();
  line->Update();
  EXPECT_EQ(glass->sweepY, 4);
  EXPECT_EQ(line->alpha, 1.0f);
  EXPECT_EQ(NewestLine(), line);
  systemScreen = 0;

  for (int i = 0; i < 19; ++i) line->Update();
  ASSERT_TRUE(Alive(line));
  EXPECT_EQ(line->y1, 2.0f - 19.0f);
  line->Update();
  EXPECT_FALSE(Alive(line));

  // The sweep reaches the bottom row value and then starts over.
  for (int i = 0; i < 100 && glass->sweepY != height_; ++i) glass->Update();
  ASSERT_EQ(glass->sweepY, height_);
  glass->Update();
  EXPECT_EQ(glass->sweepY, 0);
}

TEST_F(ScreenEffectsTest, DrawsByEffectModeAndStrength) {
  constexpr KitPixel kBright{200, 200, 200, 255};
  constexpr KitPixel kDark{50, 50, 50, 255};
  struct Case {
    int32_t effectMode;
    float strength;
    KitPixel background;
    KitPixel centre;
  } cases[] = {
      {2, 1.0f, kBright, Over(kTint, kBright, 170)},  // the tint at 1 / 1.5
      {2, 2.0f, kBright, kTint},                      // capped at full
      {2, 0.0f, kBright, kBright},
      {3, 0.0f, kBright, kBright},  // no tint, strips fully transparent
      {3, 1.0f, kBright, kTint},    // bright points take the tint
      {3, 1.0f, kDark, {0, 0, 0, 255}},
      {3, 2.0f, kDark, {0, 0, 0, 255}},
  };
  auto* glass = new CAdvEffectSynesthesiaGlass();
  glass->currentR = kTint.r;
  glass->currentG = kTint.g;
  glass->currentB = kTint.b;
  for (const Case& c : cases) {
    options_->effectMode = c.effectMode;
    glass->SetStrength(c.strength);
    Fill(c.background);
    glass->Draw();
    // The strips sway at most 16 dots, so the middle of the screen is always covered.
    for (int y : {0, 117, 239}) {
      EXPECT_EQ(KitTestReadPixel(screen_, 160, y), c.centre)
          << "mode " << c.effectMode << " strength " << c.strength << " row " << y;
    }
  }
}

}  // namespace
