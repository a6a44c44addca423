// The automatic save a choice writes: a choice reached by a load writes none (it would only
// repeat the save just loaded, and take the place of the automatic save the player had), and a
// choice shown while the screen fades in saves once the screen has faded in, with a picture of
// the screen the player sees.
#include <filesystem>
#include <string>

#include "kit/graph.h"
#include "settings/global_config.h"
#include "state_fixture.h"
#include "widgets/popups/information_image_display.h"

namespace {

// A point of the wall clear of the choice bars.
constexpr int kWallX = 640;
constexpr int kWallY = 160;

constexpr char kTwoChoices[] =
    "LAYER.LOAD(0, \"wall\\blue.png\", 0, 0)\n"
    "SELECT.TEXT(0, \"Stay\", \"\")\n"
    "SELECT.TEXT(1, \"Leave\", \"\")\n"
    "R = SELECT.WAIT()\n"
    "SELECT.TEXT(0, \"Again\", \"\")\n"
    "R = SELECT.WAIT()\n"
    "END\n";

class ChoiceAutoSave : public StateFixture {
 protected:
  ChoiceAutoSave() {
    width_ = 1280;
    height_ = 720;
  }
  void SetUp() override {
    StateFixture::SetUp();
    std::filesystem::create_directories(folder_ / "data/wall");
    WritePng((folder_ / "data/wall/blue.png").string(), width_, height_, {0, 0, 255, 255});
    WritePng((folder_ / "data/wall/notice.png").string(), 100, 30, {255, 0, 0, 255});
    SaveLoadDesignSettings& design = settings_->configDesign.gameData;
    design.maxSize = 4;
    design.autosaveInfo.enable = true;
    design.autosaveInfo.file = "wall\\notice.png";
    options_->enableAutoSave = true;
    options_->autoSaveSlot = 0;
  }
  bool NoticeShown() {
    bool shown = false;
    WalkTasks(
        [&shown](Task* task) { shown = shown || task->kind == CInformationImageDisplay::kKind; });
    return shown;
  }
  // The open choice's first answer, once the choice takes picks.
  void TakeFirstAnswer() {
    Frames(20);
    ASSERT_NE(host_->choiceButtons, nullptr);
    ASSERT_TRUE(host_->choiceButtons->Decide(0));
    Frames(2);
  }
};

TEST_F(ChoiceAutoSave, AChoiceReachedByALoadWritesNoneAndTheNextOneReachedInPlayDoes) {
  MakeHost({{"a.txt", kTwoChoices}});
  Frames(2);
  ASSERT_NE(host_->choiceButtons, nullptr);
  ASSERT_TRUE(SlotExists(0));
  ASSERT_TRUE(NoticeShown());
  ASSERT_TRUE(host_->SaveGame(1));
  DeleteTasksOfKind(CInformationImageDisplay::kKind);

  ASSERT_TRUE(g_gameData->DeleteSlot(0));
  ASSERT_TRUE(host_->LoadGame(1));
  for (int frame = 0; frame < 90; ++frame) {
    Frames(1);
    ASSERT_FALSE(SlotExists(0)) << "frame " << frame;
    ASSERT_FALSE(NoticeShown()) << "frame " << frame;
  }
  ASSERT_NE(host_->choiceButtons, nullptr);

  ASSERT_NO_FATAL_FAILURE(TakeFirstAnswer());
  ASSERT_NE(host_->choiceButtons, nullptr);
  EXPECT_TRUE(SlotExists(0));
  EXPECT_TRUE(NoticeShown());
}

TEST_F(ChoiceAutoSave, AChoiceShownWhileTheScreenFadesInSavesThePictureOnceItHasFadedIn) {
  MakeHost({{"a.txt", kTwoChoices}});
  main_->fadeLevel = -1.0f;
  main_->StartSpeedFade(0.0f, 0.02f);
  Frames(1);
  ASSERT_NE(host_->choiceButtons, nullptr);
  Frames(40);
  EXPECT_FALSE(SlotExists(0)) << "saved while the screen fades";
  Frames(20);
  ASSERT_TRUE(SlotExists(0));
  const int picture = LoadGraph(g_gameData->GetThumbnailPath(0).c_str());
  ASSERT_NE(picture, -1);
  const KitPixel kept = KitTestReadPixel(picture, kWallX / 8, kWallY / 8);
  EXPECT_LT(kept.r, 40);
  EXPECT_GT(kept.b, 215) << "the wall as the player sees it, not faded";
  DeleteGraph(picture);
}

}  // namespace
