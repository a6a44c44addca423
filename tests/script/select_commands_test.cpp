// SELECT.TEXT and SELECT.WAIT run by the main object's frames over a host that shows real choice
// buttons: two 200 x 40 bars on the 320 x 240 screen, the first at y 76, the second at y 120.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/task.h"
#include "interpreter_fixture.h"
#include "io/button_set.h"
#include "io/input.h"
#include "kit/testing.h"
#include "settings/global_config.h"
#include "settings/save/choice_table.h"
#include "support/game_globals.h"
#include "support/pixels.h"
#include "support/temp_folder.h"

namespace {

class SelectStatements : public Interpreter {
 protected:
  void SetUp() override {
    Interpreter::SetUp();
    std::filesystem::create_directories(game_.Path() / "data/select");
    WritePng(game_ / "data/select/bar.png", 200, 40, KitPixel{40, 40, 40, 255});
    ChoiceLayout& layout = host_->choiceLayout;
    layout.barImage = "select\\bar.png";
    layout.baseX = 60;
    layout.baseY = 120;
  }
  void TearDown() override {
    ShutdownTaskSystem();
    Interpreter::TearDown();
  }

  // The choice of "Stay" and "Leave"; DONE is set once the thread reads past the wait.
  static constexpr char kTwoBars[] =
      "SELECT.TEXT(0, \"Stay\", \"\")\n"
      "SELECT.TEXT(1, \"Leave\", \"\")\n"
      "R = SELECT.WAIT()\n"
      "DONE = 1\n"
      "END\n";

  CSpriteButtonCtrl* Choice() const { return host_->choiceButtons; }
  // A left click at the point: pressed for a frame, let go, and a frame for what follows.
  void ClickAt(int x, int y) {
    KitTestSetMousePoint(x, y);
    KitTestSetMouseButtons(1);
    Frame();
    KitTestSetMouseButtons(0);
    Frames(2);
  }

  TempFolder game_{"select_statements", true};
  DataFolders folders_{"data"};
};

TEST_F(SelectStatements, AClickOnTheSecondBarGivesEntryOneAndClearsTheChoice) {
  Load(kTwoBars);
  Frame();
  ASSERT_NE(Choice(), nullptr);
  EXPECT_EQ(Var("R"), 0.0);
  EXPECT_EQ(Var("DONE"), 0.0);
  EXPECT_EQ(host_->GetChoiceCount(), 2);
  ASSERT_NE(Choice()->GetButton(1), nullptr);
  EXPECT_EQ(Choice()->GetButton(1)->y, 120.0f);
  // The choice holds the input a moment after it opens; the thread waits meanwhile.
  Frames(20);
  EXPECT_EQ(Var("DONE"), 0.0);
  ClickAt(160, 140);
  EXPECT_EQ(Var("R"), 1.0);
  EXPECT_EQ(Var("DONE"), 1.0);
  EXPECT_EQ(Choice(), nullptr);
  EXPECT_EQ(host_->GetChoiceCount(), 0);
  EXPECT_EQ(GetChoiceText1(1), "");
  // The open choice was saved automatically; nothing went wrong.
  EXPECT_TRUE(std::filesystem::exists(g_saveDataFolder + g_gameData->SlotFileName(0)));
  EXPECT_EQ(Log().find("Error"), std::string::npos) << Log();
}

TEST_F(SelectStatements, WithoutAUsableBarPictureTheTextsTakeTheClicks) {
  struct Case {
    const char* picture;
    int width, height;  // 0: no file
  };
  const Case cases[] = {{"select\\none.png", 0, 0}, {"select\\dot.png", 1, 1}};
  WritePng(game_ / "data/select/dot.png", 1, 1, KitPixel{40, 40, 40, 255});
  host_->choiceLayout.textSize = 20;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picture);
    host_->choiceLayout.barImage = c.picture;
    g_pendingLogText.clear();
    Load(kTwoBars);
    Frame();
    ASSERT_NE(Choice(), nullptr);
    EXPECT_NE(Log().find("the texts take the clicks"), std::string::npos) << Log();
    // The texts stand a line apart from the base y down: the second from y 120.
    Frames(20);
    ClickAt(66, 130);
    EXPECT_EQ(Var("R"), 1.0);
    EXPECT_EQ(Var("DONE"), 1.0);
  }
}

TEST_F(SelectStatements, AChoiceWithoutEntriesOrWithoutButtonsGivesMinusOne) {
  Load("R = 5\nR = SELECT.WAIT()\nDONE = 1\nEND\n");
  Frame();
  EXPECT_EQ(Var("R"), -1.0);
  EXPECT_EQ(Var("DONE"), 1.0);
  EXPECT_EQ(Choice(), nullptr);

  // No task heap: no buttons can be made, and the pick is none rather than the first entry.
  KitBlockHeap* const heap = g_taskHeap;
  g_taskHeap = nullptr;
  Load(kTwoBars).Run();
  g_taskHeap = heap;
  EXPECT_EQ(Var("R"), -1.0);
  EXPECT_EQ(Var("DONE"), 1.0);
  EXPECT_EQ(host_->GetChoiceCount(), 0);
}

TEST_F(SelectStatements, SkipAndAutoComeBackAfterTheChoiceOnlyByTheirOptions) {
  struct Case {
    bool continueSkip;
    bool continueAuto;
  };
  for (const Case c :
       {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
    g_globalConfig->ContinueSkipmodeAfterChoice = c.continueSkip;
    g_globalConfig->ContinueAutomodeAfterChoice = c.continueAuto;
    host_->skipMode = 1;
    host_->autoMode = 1;
    Load(kTwoBars);
    Frame();
    ASSERT_NE(Choice(), nullptr);
    EXPECT_EQ(host_->skipMode, 0);
    EXPECT_EQ(host_->autoMode, 0);
    Choice()->result = 0;
    main_->GetInput().blockFrames = 0;
    Frame();
    EXPECT_EQ(Var("R"), 0.0);
    EXPECT_EQ(Var("DONE"), 1.0);
    EXPECT_EQ(host_->skipMode, c.continueSkip ? 1 : 0);
    EXPECT_EQ(host_->autoMode, c.continueAuto ? 1 : 0);
    // Returning skip holds the input, so the press that picked does not skip on.
    EXPECT_EQ(main_->GetInput().blockFrames > 0, c.continueSkip);
    g_gameData->scriptSaveData.script.Variable.LookUp("DONE").value = 0;
  }
}

TEST_F(SelectStatements, TextsExpandWhenTheEntryIsWritten) {
  Load("N = 3\nSELECT.TEXT(7, \"[N] coins\", \"over\", 4, 5)\nN = 9\nEND\n");
  Frame();
  const ScriptButtonEntry& entry = Record().scriptButtons[7];
  EXPECT_EQ(GetChoiceText1(7), "3 coins");
  EXPECT_EQ(GetChoiceText2(7), "over");
  EXPECT_EQ(int32_t{entry.kind}, 1);
  EXPECT_EQ(int32_t{entry.state}, 6);
  EXPECT_EQ(int32_t{entry.x}, 4);
  EXPECT_EQ(int32_t{entry.y}, 5);
}

TEST_F(SelectStatements, AnIdOutsideTheTableIsReportedAndWritesNothing) {
  Load("SELECT.TEXT(200, \"x\", \"\")\nDONE = 1\nEND\n");
  Frame();
  EXPECT_NE(Log().find("ボタンIDにその値は指定できません"), std::string::npos);
  EXPECT_EQ(host_->scriptsRunning, 0);
  EXPECT_EQ(host_->GetChoiceCount(), 0);
}

TEST_F(SelectStatements, Code547IsTheChoiceWaitToo) {
  g_gameData->scriptSaveData.script.Variable.LookUp("CHOOSE").sym = 547;
  Load("SELECT.TEXT(0, \"Stay\", \"\")\nR = 7\nR = CHOOSE()\nDONE = 1\nEND\n");
  Frame();
  ASSERT_NE(Choice(), nullptr);
  EXPECT_EQ(Var("DONE"), 0.0);
  Choice()->result = 0;
  Frame();
  EXPECT_EQ(Var("R"), 0.0);
  EXPECT_EQ(Var("DONE"), 1.0);
}

}  // namespace
