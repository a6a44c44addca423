// The close-text window on a headless game, driven by presses: cancel on the open message window
// hides it and holds the story, the next press brings it back without reaching the story, a
// declined replay-exit question keeps it hidden and held, a reset leaves a working window, and the
// otokogi meter goes and comes back with the window, here and under the backlog.
#include "adv/window/close_text_window.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "adv/adv_script.h"
#include "adv/backlog/backlog_window.h"
#include "adv/window/message_window.h"
#include "app/main_fixture.h"
#include "base/task.h"
#include "io/button_set.h"
#include "io/input.h"
#include "kit/testing.h"
#include "script/interpreter/script_host.h"
#include "settings/save/game_data.h"
#include "support/script_fixture.h"
#include "system/dialog/dialog_manager.h"
#include "widgets/gauges/adv_otokogi_meter.h"

namespace {

class CloseTextWindowTest : public MainFixture {
 protected:
  void SetUp() override {
    MainFixture::SetUp();
    main_->fontsRequested = 0;
    host_ = new CAdvScript();
    main_->script = host_;
    // A thread that sets A once the story runs again.
    host_->scriptText = JoinScripts({{"a.txt", "A = 1\nEND\n"}});
    PreprocessScript(*host_, 2);
  }
  void TearDown() override {
    ShutdownTaskSystem();
    MainFixture::TearDown();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) main_->Frame(true);
  }
  // A press and its release, a frame each.
  void Click(uint32_t button) {
    KitTestSetMouseButtons(static_cast<int>(button));
    Frames(1);
    KitTestSetMouseButtons(0);
    Frames(1);
  }
  CAdvText* Window() { return host_->MessageWindow(); }
  uint8_t Held() const { return main_->systemScreenOpen; }
  bool Hiding() { return HasTaskOfKind(CCloseTextWindow::kKind); }
  // The window open, then cancel on it; the press blocks input for the next 30 frames.
  void HideByCancel() {
    Window()->Open();
    Frames(40);
    ASSERT_EQ(Window()->state, CAdvText::kOpen);
    Click(InputMouseRight);
    ASSERT_TRUE(Hiding());
    Frames(31);
  }
  // The story thread, run from its top with A at 0.
  void StartStory() {
    host_->DeleteThreads();
    SetScriptVariable("A", 0.0);
    host_->CreateThread(0);
  }
  double A() { return g_gameData->scriptSaveData.script.Variable.LookUp("A").value; }
  CDialogManager* Dialog() {
    CDialogManager* found = nullptr;
    WalkTasks([&found](Task* task) {
      if (task->kind == CDialogManager::kKind) found = static_cast<CDialogManager*>(task);
    });
    return found;
  }

  CAdvScript* host_ = nullptr;  // owned by the main object
};

TEST_F(CloseTextWindowTest, CancelHidesAndAClickRestoresWithoutReachingTheStory) {
  HideByCancel();
  EXPECT_EQ(Window()->state, CAdvText::kClosed);
  EXPECT_EQ(Held(), 1);
  StartStory();
  Frames(3);
  EXPECT_EQ(A(), 0.0);

  Click(InputMouseLeft);
  EXPECT_FALSE(Hiding());
  EXPECT_EQ(Held(), 0);
  EXPECT_EQ(Window()->state, CAdvText::kOpening);
  // The click is spent: nothing behind the window sees it.
  EXPECT_FALSE(main_->input.IsDecidePressed());
  EXPECT_GT(main_->input.blockFrames, 0);
  EXPECT_FALSE(host_->IsAdvanceRequested());
  Frames(1);
  EXPECT_EQ(A(), 1.0);
}

TEST_F(CloseTextWindowTest, TheChoicesHoldStillWhileTheWindowIsHidden) {
  host_->choiceButtons = new CSpriteButtonCtrl();
  HideByCancel();
  EXPECT_TRUE(host_->choiceButtons->suspended);
  Click(InputMouseLeft);
  EXPECT_FALSE(Hiding());
  EXPECT_FALSE(host_->choiceButtons->suspended);
}

TEST_F(CloseTextWindowTest, DecliningTheReplayExitKeepsTheStoryHeld) {
  host_->inSceneReplay = 1;
  HideByCancel();
  StartStory();
  Click(InputMouseRight);
  CDialogManager* dialog = Dialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->dialogKind, kDialogExitScene);
  EXPECT_TRUE(Hiding());
  dialog->Answer(CDialogManager::kAnswerNo);
  Frames(CDialogManager::kCloseFrames + 1);
  EXPECT_EQ(Dialog(), nullptr);
  EXPECT_TRUE(Hiding());
  EXPECT_EQ(Held(), 1);
  Frames(5);
  EXPECT_EQ(A(), 0.0);
  EXPECT_EQ(Window()->state, CAdvText::kClosed);
  // A decide press still brings the window back.
  Frames(30);
  Click(InputMouseLeft);
  EXPECT_FALSE(Hiding());
  EXPECT_EQ(Window()->state, CAdvText::kOpening);
}

TEST_F(CloseTextWindowTest, TheOtokogiMeterHidesAndComesBackWithTheWindow) {
  host_->OpenOtokogiMeter(true);
  CAdvOtokogiMeter* meter = host_->otokogiMeter;
  ASSERT_NE(meter, nullptr);
  Window()->Open();
  Frames(120);  // the meter's entrance
  struct Case {
    const char* screen;
    std::function<void()> open;
    std::function<void()> close;
  };
  const Case cases[] = {
      {"backlog", [this] { host_->backlogWindow->Open(); },
       [this] { host_->backlogWindow->Close(); }},
      {"close-text window", [this] { Click(InputMouseRight); }, [this] { Click(InputMouseLeft); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    Frames(40);
    ASSERT_EQ(Window()->state, CAdvText::kOpen);
    ASSERT_EQ(meter->state, CAdvOtokogiMeter::kShown);
    c.open();
    EXPECT_EQ(meter->state, CAdvOtokogiMeter::kHiding);
    Frames(40);
    EXPECT_EQ(meter->state, CAdvOtokogiMeter::kHiding);
    EXPECT_EQ(meter->slideX, static_cast<float>(meter->SpriteWidth()))
        << "slid out of the way while the screen is up";
    EXPECT_EQ(meter->slideY, static_cast<float>(meter->SpriteHeight()));
    c.close();
    EXPECT_EQ(meter->state, CAdvOtokogiMeter::kShowingAgain);
  }
}

TEST_F(CloseTextWindowTest, AResetWhileHiddenLeavesAWorkingWindow) {
  StartStory();
  HideByCancel();
  host_->Reset();
  EXPECT_FALSE(Hiding());
  EXPECT_EQ(Held(), 0);
  Frames(1);
  EXPECT_EQ(Held(), 0);
  HideByCancel();
  EXPECT_EQ(Window()->state, CAdvText::kClosed);
  Click(InputMouseLeft);
  EXPECT_FALSE(Hiding());
  EXPECT_EQ(Window()->state, CAdvText::kOpening);
}

}  // namespace
