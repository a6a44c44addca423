// The BUTTON statements run by the main object's frames: the definitions they keep in the game
// data, and BUTTON.GET's set of real buttons (40 x 30 pictures on the 320 x 240 screen).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/task.h"
#include "interpreter_fixture.h"
#include "io/button_set.h"
#include "kit/testing.h"
#include "settings/save/choice_table.h"
#include "support/game_globals.h"
#include "support/pixels.h"
#include "support/temp_folder.h"

namespace {

// Each test loads a script as text, runs frames, and then reads the script's variables, the saved
// button group or the log. Game data and variables outlast a Load, so a second script in a test
// sees what the first one left.
class ButtonStatements : public Interpreter {
 protected:
  void SetUp() override {
    Interpreter::SetUp();
    std::filesystem::create_directories(game_.Path() / "data/btn");
    WritePng(game_ / "data/btn/a.png", 40, 30, KitPixel{40, 40, 40, 255});
  }
  void TearDown() override {
    // The tasks are ended first, while the interpreter's state is still there.
    ShutdownTaskSystem();
    Interpreter::TearDown();
  }

  const ScriptButtonItem& Item(int32_t id) {
    // Indexing adds an entry where there is none, so reading an absent id gives a default item and
    // leaves it in the group. To show that an item is absent, check the group's size instead.
    return g_gameData->scriptSaveData.selectGroupInfo.group["main"].item[id];
  }

  TempFolder game_{"button_statements", true};
  // Declared after the folder, so it is made after it and goes before it.
  DataFolders folders_{"data"};
};

TEST_F(ButtonStatements, PressingTheSecondButtonGivesItsNumberInTheFrameAfterThePress) {
  Load(
      "BUTTON.IMAGE(3, 20, 20, \"btn/a.png\", \"btn/a.png\")\n"
      "BUTTON.IMAGE(7, 20, 120, \"btn/a.png\", \"btn/a.png\")\n"
      "V = BUTTON.GET()\n"
      "DONE = 1\n"
      "END\n");
  CScriptThread& thread = *host_->threads.front();
  // Many frames pass, yet DONE stays 0 below: the script is held inside BUTTON.GET until something
  // is pressed.
  Frames(20);
  ASSERT_EQ(thread.buttonSets.size(), 1u);
  CSpriteButtonCtrl* set = thread.buttonSets.front();
  EXPECT_NE(set->GetButton(3), nullptr);
  EXPECT_NE(set->GetButton(7), nullptr);
  EXPECT_EQ(Var("DONE"), 0.0);

  // Inside button 7 only, which covers x 20 to 59 and y 120 to 149. Button 3 ends at y 49.
  KitTestSetMousePoint(30, 130);
  KitTestSetMouseButtons(1);
  Frame();
  KitTestSetMouseButtons(0);
  // The release decides; the set reports the press for that one frame, and the script, which
  // runs first in the next frame, takes it and goes on.
  Frame();
  // The set already has its result while the script has not moved, which the next check on DONE
  // confirms.
  EXPECT_EQ(set->GetResult(), 7);
  EXPECT_EQ(Var("DONE"), 0.0);
  Frame();
  EXPECT_EQ(Var("V"), 7.0);
  EXPECT_EQ(Var("DONE"), 1.0);
  // A press does not close the set.
  EXPECT_EQ(thread.buttonSets.size(), 1u);
}

TEST_F(ButtonStatements, WithoutAGroupOrATaskHeapTheWaitEndsAtOnceWithMinusOne) {
  // V starts at 5, so the -1 can only have come from BUTTON.GET.
  Load("V = 5\nV = BUTTON.GET()\nDONE = 1\nEND\n");
  Frame();
  EXPECT_EQ(Var("V"), -1.0);
  EXPECT_EQ(Var("DONE"), 1.0);

  KitBlockHeap* const heap = g_taskHeap;
  // Missing only while the second script runs, and put back before the checks and TearDown, which
  // shuts the task system down.
  g_taskHeap = nullptr;
  Load("BUTTON.IMAGE(0, 1, 1, \"btn/a.png\", \"\")\nV = 5\nV = BUTTON.GET()\nDONE = 2\nEND\n")
      .Run();
  g_taskHeap = heap;
  EXPECT_EQ(Var("V"), -1.0);
  // The first script left a 1 in DONE, so a 2 shows that this one also ran past its wait.
  EXPECT_EQ(Var("DONE"), 2.0);
}

TEST_F(ButtonStatements, DefinitionsReplaceMarkAndClose) {
  // The old definition of button 3 is given a mark, fixed and turned off before its second image,
  // so anything carried over would show. Buttons 4 and 9 never get an image, and the last
  // BUTTON.ACTIVE names an id that SETBUTTON refuses.
  Load(
      "BUTTON.IMAGE(3, 1, 2, \"old.png\", \"old_over.png\")\n"
      "BUTTON.MARK(3, 5, 6, \"mark.png\")\n"
      "BUTTON.FIXED(3, 1)\n"
      "BUTTON.OFF(3)\n"
      "BUTTON.IMAGE(3, 10, 20, \"new.png\", \"new_over.png\")\n"
      "BUTTON.FIXED(4, 1)\n"
      "BUTTON.FIXED(4, 2)\n"
      "BUTTON.OFF(9)\n"
      "BUTTON.CLIP(1, 2, 30, 40)\n"
      "BUTTON.SLIDER.VERTICAL(300, 10, \"base.png\", 4, 5, \"bar.png\", \"over.png\")\n"
      "BUTTON.ACTIVE(5, 1)\n"
      "BUTTON.AREA(6, 2)\n"
      "BUTTON.ACTIVE(200, 1)\n"
      "END\n");
  Frame();
  // The second image replaces the item whole: no mark, not fixed, not off.
  ScriptButtonItem expected;
  expected.id = 3;
  expected.base.filename = "new.png";
  expected.base.x = 10;
  expected.base.y = 20;
  expected.over.filename = "new_over.png";
  // Compares the whole item, with every member not set above at its default.
  EXPECT_EQ(Item(3), expected);
  // Only 1 fixes a button; the later 2 undoes it and does not count as another true value.
  EXPECT_EQ(Item(4).fixed, 0);
  // Turning off a button that was never defined still makes an item for it, with no pictures.
  EXPECT_EQ(Item(9).off, 1);
  EXPECT_EQ(Item(9).base.filename, "");
  const ScriptButtonGroup& group = g_gameData->scriptSaveData.selectGroupInfo.group["main"];
  EXPECT_EQ(group.clipArea, (ClipAreaRecord{1, 1, 2, 30, 40}));
  EXPECT_EQ(group.verticalSlider.enable, 1);
  EXPECT_EQ(group.verticalSlider.base.x, 300);
  EXPECT_EQ(group.verticalSlider.barOver.filename, "over.png");
  // The bar's own 4, neither added to the base's 300 nor replaced by it. The bar's normal and over
  // pictures share one position.
  EXPECT_EQ(group.verticalSlider.barOver.x, 4);
  // The selected look of choice entries, not their state.
  EXPECT_EQ(Record().scriptButtons[5].selected, 1);
  EXPECT_EQ(int32_t{Record().scriptButtons[5].state}, 0);
  // As with BUTTON.FIXED, a 2 does not count as set.
  EXPECT_EQ(Record().scriptButtons[6].selected, 0);
  // Nothing is logged even for BUTTON.ACTIVE(200, 1), which is passed over in silence.
  EXPECT_EQ(Log(), "");

  // The definitions live in the game data and not in the script that made them, so this new script
  // can close the group, which removes it altogether.
  Load("BUTTON.CLOSE()\nEND\n");
  Frame();
  EXPECT_TRUE(g_gameData->scriptSaveData.selectGroupInfo.group.empty());
}

TEST_F(ButtonStatements, SetButtonWritesAChoiceEntryAndRefusesAnIdOutsideTheTable) {
  Load("SETBUTTON 4, 10, 20, \"Go\", \"Gone\"\nADDBUTTON 5, 1, 2, \"One\"\nDONE = 1\nEND\n");
  Frame();
  EXPECT_EQ(GetChoiceText1(4), "Go");
  EXPECT_EQ(GetChoiceText2(4), "Gone");
  EXPECT_EQ(int32_t{Record().scriptButtons[4].kind}, 2);
  EXPECT_EQ(int32_t{Record().scriptButtons[4].state}, 6);
  EXPECT_EQ(int32_t{Record().scriptButtons[4].x}, 10);
  EXPECT_EQ(GetChoiceText1(5), "One");
  // The second text is optional and empty when left out.
  EXPECT_EQ(GetChoiceText2(5), "");
  // Shows that the script went on past both statements.
  EXPECT_EQ(Var("DONE"), 1.0);

  Load("SETBUTTON 200, 1, 2, \"x\"\nEND\n");
  Frame();
  EXPECT_NE(Log().find("ボタンIDにその値は指定できません"), std::string::npos);
}

TEST_F(ButtonStatements, ASetWithNothingToPressEndsTheWaitAtOnceWithMinusOne) {
  struct Case {
    const char* definitions;
    const char* logged;  // the refusal that explains the -1
  };
  // The first two ids lie just outside the slots 0 to 499, so no item is made at all. In the third
  // case the group does have an item, but it is turned off, and a wait on it could never end.
  const Case cases[] = {
      {"BUTTON.IMAGE(-1, 20, 20, \"btn/a.png\", \"btn/a.png\")\n", "BUTTON.IMAGE: button -1"},
      {"BUTTON.IMAGE(500, 20, 20, \"btn/a.png\", \"btn/a.png\")\n", "BUTTON.IMAGE: button 500"},
      {"BUTTON.IMAGE(3, 20, 20, \"btn/a.png\", \"btn/a.png\")\nBUTTON.OFF(3)\n",
       "BUTTON.GET: the button group has no button that can be pressed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.definitions);
    // Log and group are both cleared for each case. An old message would satisfy the searches
    // below, and an old button would give the wait something to press.
    g_pendingLogText.clear();
    g_gameData->scriptSaveData.selectGroupInfo.group.clear();
    CScriptThread& thread =
        Load(std::string(c.definitions) + "V = 5\nV = BUTTON.GET()\nDONE = 1\nEND\n");
    Frame();
    EXPECT_EQ(Var("V"), -1.0);
    EXPECT_EQ(Var("DONE"), 1.0);
    EXPECT_TRUE(thread.buttonSets.empty());
    EXPECT_NE(Log().find(c.logged), std::string::npos) << Log();
    EXPECT_NE(Log().find("; the result is -1"), std::string::npos);
    // DONE keeps its value from one script to the next, so without this the next case could pass
    // on this one's 1.
    Load("DONE = 0\nEND\n");
    Frame();
  }
}

TEST_F(ButtonStatements, ItemIdsOutsideTheButtonSlotsAreRefusedAndNotSaved) {
  // 499 is the last slot and the only id here that is accepted.
  Load(
      "BUTTON.OFF(-2147483647)\n"
      "BUTTON.FIXED(12345, 1)\n"
      "BUTTON.MARK(-1, 5, 6, \"mark.png\")\n"
      "BUTTON.IMAGE(499, 1, 2, \"btn/a.png\", \"\")\n"
      "END\n");
  Frame();
  const ScriptButtonGroup& group = g_gameData->scriptSaveData.selectGroupInfo.group["main"];
  // One item means that the three refused statements left nothing to be saved. It also has to hold
  // before the first item is read.
  ASSERT_EQ(group.item.size(), 1u);
  EXPECT_EQ(group.item.begin()->first, 499);
  for (const char* refused :
       {"BUTTON.OFF: button -2147483647", "BUTTON.FIXED: button 12345", "BUTTON.MARK: button -1"}) {
    EXPECT_NE(Log().find(refused), std::string::npos) << refused;
  }
}

TEST_F(ButtonStatements, AClipOfNoSizeIsRefusedAndTheButtonsShowUnclipped) {
  // A negative size, no width and no height: each of them alone is enough for a refusal.
  for (const char* clip :
       {"BUTTON.CLIP(0, 0, -100, -100)", "BUTTON.CLIP(0, 0, 0, 10)", "BUTTON.CLIP(0, 0, 10, 0)"}) {
    SCOPED_TRACE(clip);
    g_pendingLogText.clear();
    g_gameData->scriptSaveData.selectGroupInfo.group.clear();
    CScriptThread& thread = Load(std::string(clip) +
                                 "\nBUTTON.IMAGE(3, 20, 20, \"btn/a.png\", \"btn/a.png\")\n"
                                 "V = BUTTON.GET()\nEND\n");
    Frame();
    // The record stays at its default, as if no clip had been given.
    EXPECT_EQ(g_gameData->scriptSaveData.selectGroupInfo.group["main"].clipArea, ClipAreaRecord{});
    ASSERT_EQ(thread.buttonSets.size(), 1u);
    EXPECT_FALSE(thread.buttonSets.front()->clip);
    // Refusing the clip costs only the clip; the image after it still becomes a button.
    EXPECT_NE(thread.buttonSets.front()->GetButton(3), nullptr);
    EXPECT_NE(Log().find("BUTTON.CLIP: a clip of"), std::string::npos) << Log();
  }
}

}  // namespace
