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

}  // namespace
