// The quick save and quick load as the player does them: F5 and F6 on the story screen open the
// menu's question, a click on its "Yes" carries it out, and the game is started anew between
// the two. The menu's voice repeat then speaks the loaded line again.
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "adv/menus/adv_menu.h"
#include "adv/window/message_window.h"
#include "io/imgui_backend.h"
#include "io/sound_channels.h"
#include "kit/input.h"
#include "kit/sound.h"
#include "settings/global_config.h"
#include "state_fixture.h"
#include "support/imgui_clicks.h"
#include "system/dialog/dialog_manager.h"

namespace {

constexpr char kStory[] =
    "LAYER.LOAD(0, \"bg\\red.png\", 0, 0)\n"
    "LAYER.LOAD(10, \"bg\\blue.png\", 0, 0)\n"
    "BGM.PLAY(\"music\\theme.ogg\")\n"
    "VOICE.BACKGROUND.PLAY(3, \"crowd\")\n"
    "\n＠Aki,b02\nHello there.\n\n"
    "SELECT.TEXT(0, \"Stay\", \"\")\n"
    "SELECT.TEXT(1, \"Leave\", \"\")\n"
    "R = SELECT.WAIT()\n"
    "DONE = 1\n"
    "END\n";

// The top menu: quick save, quick load and voice repeat along the top edge of the screen, well
// right of where the tests click through the story.
constexpr int kVoiceRepeatX = 1000;
constexpr int kMenuAreaBottom = 40;

bool Plays(const CSound& sound) {
  return sound.handle != -1 && CheckSoundMem(sound.handle) == 1;
}

class QuickSaveByKeys : public StateFixture {
 protected:
  QuickSaveByKeys() {
    width_ = 1280;
    height_ = 720;
  }
  void SetUp() override {
    StateFixture::SetUp();
    UseTopMenu(MenuButton("quicksave", 900) + MenuButton("quickload", 950) +
                   MenuButton("voicerepeat", kVoiceRepeatX),
               kMenuAreaBottom);
    // The question is asked through ImGui, as the program sets it up.
    ImGui::CreateContext();
    ImGuiBackendSetKeyMap();
    ImGui::GetIO().IniFilename = nullptr;
  }
  void TearDown() override {
    ImGuiBackendRelease();
    ImGui::DestroyContext();
    StateFixture::TearDown();
  }

  CDialogManager* Dialog() { return FindTask<CDialogManager>(CDialogManager::kKind); }
  // The question's "yes", found where the popup noted it, then clicked; the question closes.
  void ClickYes(const char* popup) {
    ASSERT_NO_FATAL_FAILURE(ImGuiClickYes([this](int count) { Frames(count); }, popup));
    Frames(CDialogManager::kCloseFrames);
  }
};

TEST_F(QuickSaveByKeys, F5SavesTheWaitingChoiceAndF6AfterARestartBringsItAllBack) {
  // The mixer moves only when the test mixes: a voice plays until the test hears it through.
  KitTestSetManualMixer(true);
  settings_->configDesign.gameData.maxSize = 4;
  MakeHost({{"a.txt", kStory}});
  ASSERT_NE(host_->TopMenu(), nullptr);
  Frames(3);
  for (int press = 0; press < 2; ++press) {
    Frames(40);
    ClickAt(5, 400);
  }
  ASSERT_NE(host_->choiceButtons, nullptr);

  Key(kKeyF5);
  ASSERT_NE(Dialog(), nullptr);
  EXPECT_EQ(Dialog()->dialogKind, kDialogQuickSave);
  EXPECT_EQ(Dialog()->number, 3);
  EXPECT_FALSE(SlotExists(3)) << "nothing is saved before the answer";
  ClickYes("QUICK SAVE");
  EXPECT_EQ(Dialog(), nullptr);
  ASSERT_TRUE(SlotExists(3));
  EXPECT_EQ(options_->lastSaveNo, 3);

  Restart();
  MakeHost({{"a.txt", kStory}});
  Frames(3);
  Key(kKeyF6);
  ASSERT_NE(Dialog(), nullptr);
  EXPECT_EQ(Dialog()->dialogKind, kDialogQuickLoad);
  ClickYes("QUICK LOAD");
  EXPECT_EQ(Dialog(), nullptr);
  Frames(3);

  ASSERT_NE(host_->GetLayer(0), nullptr);
  ASSERT_NE(host_->GetLayer(10), nullptr);
  EXPECT_EQ(host_->GetLayer(0)->GetFileName(), "bg\\red.png");
  EXPECT_EQ(host_->GetLayer(10)->GetFileName(), "bg\\blue.png");
  EXPECT_TRUE(Plays(main_->bgm.Current()));
  EXPECT_TRUE(Plays(main_->voice[3].background));
  ASSERT_NE(host_->MessageWindow(), nullptr);
  EXPECT_EQ(host_->MessageWindow()->currentText, "Hello there.");
  ASSERT_NE(host_->choiceButtons, nullptr);
  EXPECT_NE(host_->choiceButtons->GetButton(0), nullptr);
  EXPECT_NE(host_->choiceButtons->GetButton(1), nullptr);

  // The loaded line is shown without its voice; the menu's voice-repeat action speaks it.
  main_->voice[0].Stop();
  ASSERT_FALSE(Plays(main_->voice[0].voice));
  host_->TopMenu()->pendingAction = CAdvMenu::kVoiceRepeat;
  Frames(1);
  EXPECT_TRUE(Plays(main_->voice[0].voice));
  EXPECT_EQ(main_->voice[0].fileName, "B02.OGG");
  const std::vector<float> mix = KitTestMixSamples(4800);
  EXPECT_TRUE(std::any_of(mix.begin(), mix.end(), [](float s) { return s != 0.0f; }));
  EXPECT_TRUE(Plays(main_->voice[3].background)) << "the background voice plays on";

  Frames(40);
  ClickAt(160, 140);
  EXPECT_EQ(Var("R"), 1.0);
  EXPECT_EQ(Var("DONE"), 1.0);
  EXPECT_EQ(options_->lastSaveNo, 3);
}

TEST_F(QuickSaveByKeys, TheQuickSavePictureIsTheStoryAsTheQuestionOpens) {
  std::filesystem::create_directories(folder_ / "data/wall");
  WritePng((folder_ / "data/wall/blue.png").string(), 1280, 720, {0, 0, 255, 255});
  WritePng((folder_ / "data/wall/red.png").string(), 1280, 720, {255, 0, 0, 255});
  settings_->configDesign.gameData.maxSize = 4;
  MakeHost({{"a.txt",
             "LAYER.LOAD(0, \"wall\\blue.png\", 0, 0)\n\n＠\nBlue.\n\n"
             "LAYER.LOAD(0, \"wall\\red.png\", 0, 0)\n\n＠\nRed.\n\nEND\n"}});
  Frames(40);
  // An earlier picture, as an automatic save takes one, of the blue wall.
  g_gameData->CaptureThumbnail();
  ClickAt(5, 400);
  Frames(40);
  ASSERT_EQ(host_->MessageWindow()->currentText, "Red.");

  Key(kKeyF5);
  ClickYes("QUICK SAVE");
  ASSERT_EQ(Dialog(), nullptr);
  EXPECT_EQ(g_gameData->thumbnailCaptured, 0) << "the next save takes its own picture";
  const int picture = LoadGraph((g_saveDataFolder + "slot003.jpg").c_str());
  ASSERT_NE(picture, -1);
  const KitPixel pixel = KitTestReadPixel(picture, 80, 20);
  EXPECT_GT(pixel.r, 200);
  EXPECT_LT(pixel.g, 50);
  EXPECT_LT(pixel.b, 50);
}

}  // namespace

namespace {

// A choice holds all input for its first 15 frames, so that the press that brought it cannot
// also pick from it; the executor reads the input after the statement that opens it, so the
// frame the choice appears in is held too. F5 then does nothing; from the 16th frame it asks.
TEST_F(QuickSaveByKeys, F5AsksExceptWhileTheOpeningChoiceHoldsTheInput) {
  settings_->configDesign.gameData.maxSize = 4;
  // The story from the start to the click that leads to the choice; returns how many frames
  // later the choice is open.
  auto clickTowardsTheChoice = [this](int framesToRun) {
    Restart();
    MakeHost({{"a.txt", kStory}});
    Frames(43);
    KitTestSetMousePoint(5, 400);
    KitTestSetMouseButtons(1);
    Frames(1);
    KitTestSetMouseButtons(0);
    int frames = 0;
    while (frames < framesToRun || (framesToRun < 0 && !host_->choiceButtons && frames < 60)) {
      Frames(1);
      ++frames;
    }
    return frames;
  };
  const int opening = clickTowardsTheChoice(-1);
  ASSERT_NE(host_->choiceButtons, nullptr);
  ASSERT_GT(opening, 0);

  struct Case {
    int frame;  // of F5's press, counted from the frame the choice opens in
    bool asks;
  };
  for (const Case& c : {Case{-1, true}, Case{0, false}, Case{14, false}, Case{15, true}}) {
    SCOPED_TRACE(c.frame);
    clickTowardsTheChoice(opening - 1 + c.frame);
    KitTestKeyDown(kKeyF5);
    Frames(1);
    KitTestKeyUp(kKeyF5);
    Frames(1);
    // Asked a frame before, the question comes first and the choice waits for it.
    EXPECT_EQ(host_->choiceButtons != nullptr, c.frame >= 0);
    EXPECT_EQ(Dialog() != nullptr, c.asks);
    if (Dialog()) {
      EXPECT_EQ(Dialog()->dialogKind, kDialogQuickSave);
    }
  }
}

}  // namespace
