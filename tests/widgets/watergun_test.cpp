// The water gun over a 1280 x 720 story: one gun however often it is switched on, the click that
// arms it shoots nothing, a held button shoots every third frame and goes through no lines, a
// character is hit only where its rendered dot has red, and a hit at a heat level calls the
// character's label.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "adv/layers/adv_layer.h"
#include "base/task.h"
#include "click_fixture.h"
#include "display/sprite.h"
#include "settings/global_config.h"
#include "widgets/watergun/water_gun.h"
#include "widgets/watergun/water_gun_reactions.h"
#include "widgets/watergun/water_proof.h"
#include "widgets/widget_host.h"

namespace {

constexpr KitPixel kRed{255, 0, 0, 255};
constexpr KitPixel kBlue{0, 0, 255, 255};
constexpr int kIconX = 1150;
constexpr int kIconY = 600;

class WaterGun : public ClickFixture {
 protected:
  void SetUp() override {
    width_ = 1280;
    height_ = 720;
    ClickFixture::SetUp();
    options_->waterGunEnabled = true;
    WritePicture("dlc/dlc002/icon_watergun.png", 100, 80, {{0, 0, 100, 80, {0, 200, 0, 255}}});
    WritePicture("dlc/dlc002/icon_watergun_on.png", 100, 80, {{0, 0, 100, 80, {0, 250, 0, 255}}});
    // The character: red on the left of x 640, pure blue on the right, nothing below y 600.
    WritePicture("chara/mio_a.png", 1280, 720, {{0, 0, 640, 600, kRed}, {640, 0, 640, 600, kBlue}});
    WritePicture("cg/ev01.png", 1280, 720, {{0, 0, 1280, 720, {0, 90, 0, 255}}});
    game_.Write("data/dlc/dlc002/reaction.xml",
                "<watergun><reaction name='mio' code='MIO'/></watergun>");
  }

  std::vector<CWaterProof*> Drops() {
    std::vector<CWaterProof*> drops;
    WalkTasks([&](Task* task) {
      if (auto* drop = dynamic_cast<CWaterProof*>(task)) drops.push_back(drop);
    });
    return drops;
  }
  // Arms the gun with a click on its icon and lets the 30 frames of blocked input pass.
  void Arm() {
    ClickAt(kIconX, kIconY);
    ASSERT_NE(CWaterGun::Current(), nullptr);
    ASSERT_EQ(CWaterGun::Current()->mode, CWaterGun::kArmed);
    Frames(30);
  }
  // The button held at the point for the frames, then let go.
  void HoldAt(int x, int y, int frames) {
    KitTestSetMousePoint(x, y);
    KitTestSetMouseButtons(1);
    Frames(frames);
    KitTestSetMouseButtons(0);
  }
};

TEST_F(WaterGun, TheArmingClickShootsNothingAndTwoSwitchesStillShootOneDropAShot) {
  options_->enableLongPressSkip = true;
  Run("WATERGUN.ON()\nWATERGUN.ON(1, \"x\")");
  EXPECT_EQ(Var("N"), 1.0);
  EXPECT_TRUE(options_->waterGunAvailable);
  EXPECT_EQ(CountTasksOfKind(CWaterGun::kKind), 1);

  // Pressing and holding on the icon arms the gun on the release and shoots nothing.
  KitTestSetMousePoint(kIconX, kIconY);
  KitTestSetMouseButtons(1);
  Frames(5);
  EXPECT_EQ(CWaterGun::Current()->mode, CWaterGun::kDisarmed);
  KitTestSetMouseButtons(0);
  Frame();
  EXPECT_EQ(CWaterGun::Current()->mode, CWaterGun::kArmed);
  EXPECT_FALSE(options_->enableLongPressSkip);
  // Held again at once: the input is blocked for 30 frames.
  HoldAt(300, 300, 25);
  EXPECT_TRUE(Drops().empty());
  Frames(10);

  HoldAt(300, 300, 9);
  EXPECT_EQ(Drops().size(), 3u) << "one drop every third frame, from one gun";

  // A click on the icon disarms; holding then shoots nothing.
  Frames(60);
  ClickAt(kIconX, kIconY);
  EXPECT_EQ(CWaterGun::Current()->mode, CWaterGun::kDisarmed);
  Frames(40);
  HoldAt(300, 300, 9);
  EXPECT_TRUE(Drops().empty());
  EXPECT_FALSE(options_->enableLongPressSkip) << "disarming does not switch it back on";
}

TEST_F(WaterGun, AnArmedGunIsPutAwayWhenItStopsShowing) {
  // Either way of hiding it: the script closes the ADV menus, or the player switches it off.
  struct Case {
    const char* name;
    const char* hide;
    const char* show;
    bool optionOff;
  };
  const Case cases[] = {
      {"menus closed", "ADVMENUOFF", "ADVMENUON", false},
      {"option off", "", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Run("WATERGUN.ON()");
    Frame();
    Arm();
    Run(c.hide);
    if (c.optionOff) options_->waterGunEnabled = false;
    Frame();
    Run(c.show);
    options_->waterGunEnabled = true;
    Frame();
    EXPECT_EQ(CWaterGun::Current()->mode, CWaterGun::kDisarmed);
    HoldAt(300, 300, 9);
    EXPECT_TRUE(Drops().empty());
  }
}

// The gun on screen waits for the player to arm it and shoot: a press held on the story is its
// gesture, not a long press that goes through lines. A click still advances, and with the
// gun's switch off the same hold goes through lines.
TEST_F(WaterGun, WhileTheGunShowsAHeldPressGoesThroughNoLines) {
  Run("WATERGUN.ON()");
  auto advances = [this](int frames) {
    int count = 0;
    for (int frame = 0; frame < frames; ++frame) {
      Frame();
      if (host_->CAdvScript::IsAdvanceRequested()) ++count;
    }
    return count;
  };
  KitTestSetMousePoint(300, 300);
  KitTestSetMouseButtons(1);
  EXPECT_EQ(advances(80), 0);
  KitTestSetMouseButtons(0);
  EXPECT_EQ(advances(2), 0) << "letting the long press go";
  KitTestSetMouseButtons(1);
  Frame();
  KitTestSetMouseButtons(0);
  EXPECT_EQ(advances(1), 1) << "a click";

  options_->waterGunEnabled = false;
  KitTestSetMouseButtons(1);
  EXPECT_GT(advances(80), 0);
  KitTestSetMouseButtons(0);
  Frames(2);
}

TEST_F(WaterGun, ACharacterIsHitOnlyWhereItsDotHasRedAndAnEventPictureAnywhere) {
  Run("WATERGUN.ON()");
  ASSERT_TRUE(host_->LoadLayer(5, false, false, "chara\\mio_a.png"));
  Frame();
  Arm();
  struct Case {
    const char* what;
    int x, y;
    bool withEventPicture;
    bool hit;
    int layer;
  };
  const Case cases[] = {
      {"red", 100, 100, false, true, 5},
      {"pure blue", 900, 100, false, false, 0},
      {"nothing drawn", 100, 650, false, false, 0},
      {"pure blue over an event picture", 900, 100, true, true, 2},
      {"red over an event picture", 100, 100, true, true, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DeleteTasksOfKind(kWaterEffectKind);
    if (c.withEventPicture) {
      ASSERT_TRUE(host_->LoadLayer(2, false, false, "cg\\ev01.png"));
      Frame();
    }
    HoldAt(c.x, c.y, 1);
    const std::vector<CWaterProof*> drops = Drops();
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops[0]->hit, c.hit);
    EXPECT_EQ(drops[0]->layerIndex, c.layer);
    EXPECT_EQ(drops[0]->duration, c.hit ? 20 : 40);
    Frames(3);
  }
}

// A character shown before the switch came on (a save loaded after a start, where the switch is
// off) renders into a work surface from the gun's first shot at it; the shots after hit it.
TEST_F(WaterGun, ACharacterShownBeforeTheSwitchCameOnIsHitFromTheSecondShot) {
  options_->waterGunEnabled = false;
  Run("WATERGUN.ON()");
  ASSERT_TRUE(host_->LoadLayer(5, false, false, "chara\\mio_a.png"));
  Frame();
  ASSERT_EQ(host_->GetLayer(5)->workSurface, nullptr);
  options_->waterGunEnabled = true;
  Arm();
  for (bool hit : {false, true, true}) {
    DeleteTasksOfKind(kWaterEffectKind);
    HoldAt(100, 100, 1);
    const std::vector<CWaterProof*> drops = Drops();
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops[0]->hit, hit);
    Frames(3);
  }
  HoldAt(900, 100, 1);
  EXPECT_FALSE(Drops().back()->hit) << "still only where the dot has red";
}

TEST_F(WaterGun, AHitAtAHeatLevelCallsTheCharactersLabel) {
  Run("WATERGUN.ON()");
  // The main thread waits; the call returns to one of the lines that go back to the wait.
  Load(
      "LABEL IDLE\nWAITMS 100000\nGOTO IDLE\nGOTO IDLE\nLABEL WATERGUN_MIO01\nR = R + 1\n"
      "RETURN\n");
  ASSERT_TRUE(host_->LoadLayer(5, false, false, "chara\\mio_a.png"));
  Frame();
  Arm();
  CAdvLayer* layer = host_->GetLayer(5);
  ASSERT_NE(layer, nullptr);
  struct Case {
    int heatBefore;  // as the drop lands, after the layer cooled that frame
    double calls;
  };
  // 90 + 10 = 100 and 91 + 10 = 101 are level 1; 92 + 10 = 102 is no level.
  for (const Case& c : {Case{90, 1.0}, Case{91, 1.0}, Case{92, 0.0}}) {
    SCOPED_TRACE(c.heatBefore);
    DeleteTasksOfKind(kWaterEffectKind);
    SetScriptVariable("R", 0);
    HoldAt(100, 100, 1);
    ASSERT_EQ(Drops().size(), 1u);
    // The layer cools by one before the drop moves in the frame it lands.
    for (int frame = 0; frame <= CWaterProof::kHitFrames && !Drops().empty(); ++frame) {
      layer->hitHeat = c.heatBefore + 1;
      Frame();
    }
    EXPECT_TRUE(Drops().empty());
    EXPECT_EQ(layer->hitHeat, c.heatBefore + 10);
    Frames(3);
    EXPECT_EQ(Var("R"), c.calls);
    EXPECT_GE(CountTasksOfKind(kWaterEffectKind), 1) << "the burst and the drips";
  }
}

TEST_F(WaterGun, TheNudeModeCommandsRegisterTheSwitchItsIndicatorAndTheirPairs) {
  WritePicture("ind.png", 8, 8, {{0, 0, 8, 8, kRed}});
  Run("NUDEMODE.ON(\"ind.png\", 10.7, 20)\nNUDEMODE.SET(\"bg01\", \"bg01_n\", 3)\n"
      "NUDEMODE.SET(\"ev\", \"ev_n\")");
  EXPECT_EQ(Var("N"), 1.0);
  EXPECT_TRUE(options_->nudeModeAvailable);
  EXPECT_EQ(host_->nudeModeIndicatorX, 10);
  EXPECT_EQ(host_->nudeModeIndicatorY, 20);
  ASSERT_NE(host_->nudeModeIndicator, nullptr);
  EXPECT_TRUE(host_->nudeModeIndicator->loaded);
  ASSERT_EQ(host_->nudeModePairs.size(), 2u);
  EXPECT_EQ(host_->nudeModePairs[0], std::make_pair(std::string("bg01"), std::string("bg01_n")));
  EXPECT_EQ(Log().find("Error"), std::string::npos) << Log();

  Run("WATERGUN.ON");
  EXPECT_NE(Log().find("括弧がありません"), std::string::npos);
}

TEST(WaterGunReactions, TheLastMatchingRowAtALevelNamesTheLabel) {
  WaterGunReactionTable table;
  const std::string xml =
      "<watergun><reaction name='mio' code='MIO'/><reaction name='mio_b' code='MB'/>"
      "<reaction name='x' code='XX'/><reaction name='toolongname' code='TL'/>"
      "<reaction name='rin' code='rin'/><reaction name='SAKI' code='SAK'/></watergun>";
  ASSERT_TRUE(table.Parse(xml.data(), xml.size(), "test"));
  ASSERT_EQ(table.rows.size(), 3u) << "short, long and lower-case codes are left out";
  struct Case {
    const char* file;
    int heat;
    const char* label;
  };
  const Case cases[] = {
      {"chara\\mio_a.png", 100, "WATERGUN_MIO01"},
      {"chara\\mio_a.png", 1001, "WATERGUN_MIO10"},
      {"chara\\mio_b.png", 201, "WATERGUN_MB02"},
      {"chara\\saki.png", 300, "WATERGUN_SAK03"},
      {"chara\\mio_a.png", 102, ""},
      {"chara\\mio_a.png", 99, ""},
      {"chara\\mio_a.png", 1100, ""},
      {"chara\\rin.png", 100, ""},
      {"mi", 100, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(table.LabelFor(c.file, c.heat), c.label) << c.file << " " << c.heat;
  }

  // A missing or broken table is empty, and said so.
  table.Load("absent.xml");
  EXPECT_TRUE(table.rows.empty());
  EXPECT_FALSE(table.Parse("<watergun>", 10, "broken"));
  EXPECT_TRUE(table.rows.empty());
}

TEST_F(WaterGun, ALayerSurfaceReadsNothingOutsideItself) {
  ASSERT_TRUE(host_->LoadLayer(5, false, false, "chara\\mio_a.png"));
  Frame();
  ASSERT_NE(g_widgetHost, nullptr);
  EXPECT_EQ(g_widgetHost->LayerSurfaceRed(5, 100, 100), 255);
  for (const auto& [x, y] : {std::pair{-1, 100}, std::pair{100, -1}, std::pair{1280, 100},
                             std::pair{100, 720}, std::pair{INT32_MIN, INT32_MAX}}) {
    EXPECT_EQ(g_widgetHost->LayerSurfaceRed(5, x, y), 0) << x << ", " << y;
  }
  EXPECT_EQ(g_widgetHost->LayerSurfaceRed(6, 100, 100), 0) << "an empty slot";
}

}  // namespace
