// The picture a save keeps of the story: the automatic save at a choice and the quick save, each
// taken while the click effect of the player's last click is still on screen, show the story
// under it.
#include <imgui.h>

#include <filesystem>
#include <string>

#include "io/imgui_backend.h"
#include "kit/graph.h"
#include "kit/input.h"
#include "settings/global_config.h"
#include "state_fixture.h"
#include "support/imgui_clicks.h"
#include "system/dialog/dialog_manager.h"

namespace {

// A point of the wall clear of the choice bars, the message window and the top menu.
constexpr int kClickX = 640;
constexpr int kClickY = 160;

class SaveThumbnail : public StateFixture {
 protected:
  SaveThumbnail() {
    width_ = 1280;
    height_ = 720;
  }
  void SetUp() override {
    StateFixture::SetUp();
    UseTopMenu(MenuButton("quicksave", 900));
    // The quick save's question is asked through ImGui, as the program sets it up.
    ImGui::CreateContext();
    ImGuiBackendSetKeyMap();
    ImGui::GetIO().IniFilename = nullptr;
    UseWhiteClickEffect(32);
    std::filesystem::create_directories(folder_ / "data/wall");
    WritePng((folder_ / "data/wall/blue.png").string(), 1280, 720, {0, 0, 255, 255});
    settings_->configDesign.gameData.maxSize = 4;
    options_->enableAutoSave = true;
    options_->autoSaveSlot = 0;
  }
  void TearDown() override {
    ImGuiBackendRelease();
    ImGui::DestroyContext();
    StateFixture::TearDown();
  }

  // The click effect shows where the player clicked, white over the blue wall.
  void ExpectEffectShown() {
    const KitPixel shown = KitTestReadPixel(DX_SCREEN_BACK, kClickX, kClickY);
    EXPECT_GT(shown.r, 200);
    EXPECT_GT(shown.g, 200);
  }
  // The slot's picture (an eighth of the screen each way) is the wall at the click.
  void ExpectWallAtTheClick(int slot) {
    const int picture = LoadGraph(g_gameData->GetThumbnailPath(slot).c_str());
    ASSERT_NE(picture, -1);
    const KitPixel kept = KitTestReadPixel(picture, kClickX / 8, kClickY / 8);
    EXPECT_LT(kept.r, 40);
    EXPECT_LT(kept.g, 40);
    EXPECT_GT(kept.b, 215);
    DeleteGraph(picture);
  }
};

TEST_F(SaveThumbnail, SavesTakenRightAfterAClickShowTheStoryUnderTheClickEffect) {
  MakeHost({{"a.txt",
             "LAYER.LOAD(0, \"wall\\blue.png\", 0, 0)\n\n＠\nBlue.\n\n"
             "SELECT.TEXT(0, \"Stay\", \"\")\n"
             "SELECT.TEXT(1, \"Leave\", \"\")\n"
             "R = SELECT.WAIT()\n"
             "END\n"}});
  Frames(40);
  ASSERT_FALSE(SlotExists(0));

  // The click that ends the line brings the choice, which saves by itself.
  ClickAt(kClickX, kClickY);
  ASSERT_NE(host_->choiceButtons, nullptr);
  ASSERT_TRUE(SlotExists(0));
  ExpectEffectShown();
  ExpectWallAtTheClick(0);

  // A click beside the choice, then the quick save.
  Frames(40);
  ClickAt(kClickX, kClickY);
  Key(kKeyF5);
  ExpectEffectShown();
  ASSERT_NO_FATAL_FAILURE(ImGuiClickYes([this](int count) { Frames(count); }, "QUICK SAVE"));
  Frames(CDialogManager::kCloseFrames);
  ASSERT_TRUE(SlotExists(3));
  ExpectWallAtTheClick(3);
}

// The notice of a quick save is the system's word to the player, not the story's: the next quick
// save, taken while it still rests on screen, keeps the story where it stood, faded as the story
// is faded.
TEST_F(SaveThumbnail, AQuickSaveKeepsTheStoryWhereTheLastSavesNoticeStillRests) {
  WritePng((folder_ / "data/wall/notice.png").string(), 200, 60, {255, 0, 0, 255});
  ElementSettings& notice = settings_->configDesign.gameData.autosaveInfo;
  notice.enable = true;
  notice.file = "wall\\notice.png";
  notice.position = {1000, 300};
  constexpr int kNoticeX = 1100, kNoticeY = 330;
  MakeHost({{"a.txt", "LAYER.LOAD(0, \"wall\\blue.png\", 0, 0)\n\n＠\nBlue.\n\nEND\n"}});
  Frames(40);
  struct Case {
    const char* what;
    float fade;
    int keptBlue;  // the wall's blue in the slot's picture
  };
  const Case cases[] = {{"unfaded", 0.0f, 255}, {"half faded to black", -0.5f, 128}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    main_->fadeLevel = main_->fadeSpeedTarget = c.fade;
    for (int save = 0; save < 2; ++save) {
      Key(kKeyF5);
      ASSERT_NO_FATAL_FAILURE(ImGuiClickYes([this](int count) { Frames(count); }, "QUICK SAVE"));
      Frames(CDialogManager::kCloseFrames);
      // The notice slides in and rests.
      Frames(70);
      const KitPixel shown = KitTestReadPixel(DX_SCREEN_BACK, kNoticeX, kNoticeY);
      EXPECT_GT(shown.r, 100) << "the notice shows";
      EXPECT_LT(shown.b, 40);
    }
    const int picture = LoadGraph(g_gameData->GetThumbnailPath(3).c_str());
    ASSERT_NE(picture, -1);
    const KitPixel kept = KitTestReadPixel(picture, kNoticeX / 8, kNoticeY / 8);
    EXPECT_LT(kept.r, 40);
    EXPECT_NEAR(kept.b, c.keptBlue, 24);
    DeleteGraph(picture);
  }
}

}  // namespace
