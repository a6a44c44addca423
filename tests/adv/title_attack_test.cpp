// The sample title's controls given a music volume that its slider cannot show exactly.
#include <gtest/gtest.h>

#include <string>

#include "../../tools/title_assets.h"
#include "../../tools/title_sounds.h"
#include "adv/adv_script.h"
#include "adv/title_stand_in.h"
#include "app/main_fixture.h"
#include "kit/input.h"
#include "kit/testing.h"
#include "settings/global_config.h"
#include "support/game_globals.h"
#include "support/temp_folder.h"

namespace {

class TitleAttackTest : public MainFixture {
 protected:
  void SetUp() override {
    width_ = 1280;
    height_ = 720;
    MainFixture::SetUp();
  }
  void TearDown() override {
    delete host_;
    host_ = nullptr;
    MainFixture::TearDown();
  }

  CTitleStandIn* Start() {
    std::string error;
    EXPECT_TRUE(title_assets::WriteTitleAssets(game_.Path() / "data", error)) << error;
    EXPECT_TRUE(title_sounds::WriteTitleSounds(game_.Path() / "data", error)) << error;
    host_ = new CAdvScript();
    host_->quitRequested = &main_->quitRequested;
    host_->LoadSystemAndScript("");
    return host_->titleScreen;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) main_->Frame(true);
  }
  void Press(int key) {
    KitTestKeyDown(key);
    main_->Frame(true);
    KitTestKeyUp(key);
    main_->Frame(true);
  }
  // Walks the keyboard focus to `slot` from no focus.
  void Focus(int slot) {
    for (int i = 0; i <= slot; ++i) Press(kKeyDown);
  }

  TempFolder game_{"title_attack", true};
  DataFolders folders_{"data"};
  CAdvScript* host_ = nullptr;
};

// A volume the slider reads back snapped (1 reads as 0, 99 as 100) stays as the player set it
// until the slider is moved.
TEST_F(TitleAttackTest, ShowingTheSliderLeavesTheMusicVolumeAsItWas) {
  for (int32_t volume : {1, 99}) {
    SCOPED_TRACE(volume);
    g_globalConfig->bgmVolume = volume;
    ASSERT_NE(Start(), nullptr);
    KitTestSetMousePoint(10, 10);
    Frames(20);
    EXPECT_EQ(g_globalConfig->bgmVolume, volume);
    // Moved by the keys, it reports its own value again.
    Focus(CTitleStandIn::kVolumeSlot);
    KitTestKeyDown(kKeyLeft);
    Frames(10);
    KitTestKeyUp(kKeyLeft);
    Frames(1);
    EXPECT_LT(g_globalConfig->bgmVolume, volume);
    delete host_;
    host_ = nullptr;
    Frames(3);
  }
}

}  // namespace
