// The choice buttons the host builds from the choice table, on a 1280 x 720 main screen with a
// 200 x 40 bar picture written into the data folder; and the debug menus' automatic choice, in
// a running story.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "adv/adv_script.h"
#include "app/main_fixture.h"
#include "base/task.h"
#include "io/button_set.h"
#include "settings/global_config.h"
#include "settings/save/choice_table.h"
#include "settings/save/game_data.h"
#include "state_fixture.h"
#include "support/game_globals.h"
#include "support/pixels.h"
#include "support/temp_folder.h"

namespace {

// Fills entries of the choice table in the save record by hand, lets ShowSelect turn them into a
// set of buttons, then checks the buttons and what ShowSelect wrote back into the table. Table and
// buttons differ on purpose: a bar's entry holds an offset, its button the place on screen. No
// frame runs in these tests, so they see the buttons as ShowSelect leaves them. The last test goes
// the other way, through StateFixture: scripts open the choices and frames are counted until the
// automatic pick is made.
class Choices : public MainFixture {
 protected:
  // Set in the constructor so that the size is in place before MainFixture::SetUp runs; the arc
  // test's figures are worked out from these two numbers.
  Choices() {
    width_ = 1280;
    height_ = 720;
  }
  void SetUp() override {
    MainFixture::SetUp();
    std::filesystem::create_directories(game_.Path() / "data/select");
    WritePng(game_ / "data/select/bar.png", 200, 40, KitPixel{40, 40, 40, 255});
    main_->script = new CAdvScript();
    // A second pointer to the script main_ holds; the fixture does not delete it.
    host_ = main_->script;
    ChoiceLayout& layout = host_->choiceLayout;
    layout.barImage = "select\\bar.png";
    layout.baseX = 540;
    layout.baseY = 300;
    layout.stepY = 30;
    layout.topX = 11;
    layout.topY = 22;
  }
  void TearDown() override {
    // The tasks, button sets among them, go before the base fixture takes down what it set up.
    ShutdownTaskSystem();
    MainFixture::TearDown();
  }

  GameSaveRecord& Record() { return *g_gameData->gameSaveRecord; }
  void Entry(int32_t n, int32_t kind, int32_t state, int32_t x, int32_t y) {
    SetChoiceEntry(Record(), n, kind, state, "text " + std::to_string(n), "", x, y, 0);
  }
  // p is the entry's number in the table, not its position among the buttons shown. Null means
  // either that no choice is open or that the entry made no button.
  CButton* Button(int32_t p) const {
    return host_->choiceButtons ? host_->choiceButtons->GetButton(p) : nullptr;
  }

  TempFolder game_{"choices", true};
  DataFolders folders_{"data"};
  CAdvScript* host_ = nullptr;
};

TEST_F(Choices, ButtonsTakeTheirPlacesFromTheTableAndTheLayout) {
  struct Placed {
    int32_t p;
    bool made;
    float x, y;
    bool clickable;
  };
  struct Case {
    const char* what;
    std::vector<std::vector<int32_t>> entries;  // n, kind, state, x, y
    std::vector<Placed> placed;
  };
  // For the stack, three bars of 40 + 4 take 132, so the first sits 66 above base y and the others
  // follow 44 apart. The layout's stepY of 30 plays no part in that.
  const Case cases[] = {
      {"three bars stack round base y, a bar's step being its height + 4",
       {{0, 1, 6, 0, 0}, {1, 1, 6, 0, 0}, {2, 1, 6, 0, 0}},
       {{0, true, 540, 300 - 66, true},
        {1, true, 540, 300 - 22, true},
        {2, true, 540, 300 + 22, true}}},
      {"two images at one place are spread 88 either side",
       {{3, 2, 6, 600, 200}, {4, 2, 6, 600, 200}},
       {{3, true, 512, 200, true}, {4, true, 688, 200, true}}},
      {"a bar beside an image sits at base y; its x is an offset",
       {{0, 1, 6, 20, 0}, {1, 2, 6, 700, 100}},
       {{0, true, 560, 300, true}, {1, true, 700, 100, true}}},
      {"state 7 shows the button but it cannot be clicked; kind 6 makes none",
       {{0, 2, 7, 10, 10}, {1, 6, 6, 50, 50}},
       {{0, true, 10, 10, false}, {1, false, 0, 0, false}}},
  };
  for (const Case& c : cases) {
    // Entries left from the case before would make buttons of their own and shift the places
    // worked out for this one.
    ClearScriptButtons(Record());
    for (const std::vector<int32_t>& e : c.entries) Entry(e[0], e[1], e[2], e[3], e[4]);
    host_->ShowSelect();
    ASSERT_NE(host_->choiceButtons, nullptr) << c.what;
    for (const Placed& placed : c.placed) {
      CButton* button = Button(placed.p);
      ASSERT_EQ(button != nullptr, placed.made) << c.what << ", entry " << placed.p;
      // An entry expected to make no button ends here, so the zeros in its row are never compared.
      if (!button) continue;
      EXPECT_EQ(button->x, placed.x) << c.what << ", entry " << placed.p;
      EXPECT_EQ(button->y, placed.y) << c.what << ", entry " << placed.p;
      EXPECT_EQ(button->clickable, placed.clickable) << c.what << ", entry " << placed.p;
    }
  }
  EXPECT_EQ(int32_t{Record().choiceX}, 11);
  EXPECT_EQ(int32_t{Record().choiceY}, 22);
}

// The second bar, put on the first one's place, moves on by the layout's step in the table itself:
// x 5 + 7 = 12, y 5 + 30 = 35.
TEST_F(Choices, BarsAtOnePlaceStepOnInTheTable) {
  host_->choiceLayout.stepX = 7;
  Entry(0, 1, 6, 5, 5);
  Entry(1, 1, 6, 5, 5);
  host_->ShowSelect();
  EXPECT_EQ(int32_t{Record().scriptButtons[0].x}, 5);
  EXPECT_EQ(int32_t{Record().scriptButtons[1].x}, 12);
  EXPECT_EQ(int32_t{Record().scriptButtons[1].y}, 35);
  // The offset moves the bar; its row place does not change.
  EXPECT_EQ(Button(1)->x, 540 + 12);
}

TEST_F(Choices, ArcButtonsFanOutFrom135DegreesOverThreeQuartersOfATurn) {
  // Each arc entry's place from its angle, as the screen gives the arc's size; the lookup table
  // and the rounded pi leave it within two pixels of the exact figure.
  const auto expect = [](const ScriptButtonEntry& entry, double degrees, const char* what) {
    const double radians = degrees * 3.14159265358979 / 180.0;
    EXPECT_NEAR(int32_t{entry.x}, 1280 / 3.3 * std::cos(radians) + 640 - 112, 2.0) << what;
    EXPECT_NEAR(int32_t{entry.y}, 720 / 3.0 * std::sin(radians) + 360 - 91 + 32, 2.0) << what;
  };
  // Numbers ten apart show that the angle comes from an entry's rank among those in use: four
  // entries split 270 degrees into three steps of 90.
  for (int32_t n = 0; n < 4; ++n) Entry(n * 10, 5, 6, 0, 0);
  host_->ShowSelect();
  const double angles[] = {135, 225, 315, 405};
  for (int32_t n = 0; n < 4; ++n) {
    expect(Record().scriptButtons[n * 10], angles[n], "one of four");
    // The button starts at the centre and slides out to its place.
    CButton* button = Button(n * 10);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->x, static_cast<float>(int32_t{Record().scriptButtons[n * 10].x}));
    // x already holds the final place and bounceStartX the way back to the centre, so their sum is
    // the same for each button.
    EXPECT_EQ(button->x + button->bounceStartX, 640 - 112);
    EXPECT_EQ(button->bounceRemaining, 60);
  }
  ClearScriptButtons(Record());
  Entry(0, 5, 6, 0, 0);
  host_->ShowSelect();
  // With one entry there is nothing to spread over, and it sits at 0 degrees, straight to the
  // right of the centre.
  expect(Record().scriptButtons[0], 0, "alone");
}

TEST_F(Choices, TextsAndItemNamesReadWithinTheirFields) {
  Entry(4, 1, 6, 0, 0);
  // Fills the field to its last byte, leaving no terminator for the reader to stop at.
  std::memset(Record().scriptButtons[5].text5, 'm', sizeof Record().scriptButtons[5].text5);
  Record().smartPhoneItems[2].used = 1;
  std::strcpy(Record().smartPhoneItems[2].name, "key");
  std::strcpy(Record().smartPhoneItems[3].name, "unused");
  EXPECT_EQ(GetChoiceText1(4), "text 4");
  // An unterminated field stops at its end.
  EXPECT_EQ(GetChoiceText5(5), std::string(256, 'm'));
  // One below the first entry and one far up: a number outside the table reads as empty text.
  for (int32_t n : {-1, 200}) EXPECT_EQ(GetChoiceText1(n), "") << n;
  EXPECT_EQ(GetSsgItemName(2), "key");
  // The name is there, but without its used mark the item reads as having none.
  EXPECT_EQ(GetSsgItemName(3), "");
  // Entry 5 got only text bytes, so entry 4 alone counts.
  EXPECT_EQ(host_->GetChoiceCount(), 1);
  // A long text is cut whole characters short of its field.
  SetChoiceEntry(Record(), 6, 1, 6, std::string(254, 'a') + "\xE3\x81\x82", "", 0, 0, 0);
  EXPECT_EQ(GetChoiceText1(6), std::string(254, 'a'));
}

TEST_F(Choices, ANewGameForgetsTheOpenChoice) {
  Entry(0, 1, 6, 0, 0);
  host_->ShowSelect();
  ASSERT_NE(host_->choiceButtons, nullptr);
  const int32_t sets = CountTasksOfKind(CSpriteButtonCtrl::kKind);
  host_->Reset();
  EXPECT_EQ(host_->choiceButtons, nullptr);
  // Reset removes the set at once, with no frame in between. The count need only fall, as other
  // button sets may stay.
  EXPECT_LT(CountTasksOfKind(CSpriteButtonCtrl::kKind), sets);
  EXPECT_EQ(int32_t{Record().choiceX}, 11);
}

class AutomaticChoice : public StateFixture {};

TEST_F(AutomaticChoice, TakesTheFirstAnswerThatCanBeChosenOnceTheChoiceHasShown) {
  struct Case {
    const char* what;
    const char* choice;  // leaves the pick in R
    double pick;
  };
  const Case cases[] = {
      {"text choice",
       "SELECT.TEXT(0, \"Stay\", \"\")\nSELECT.TEXT(1, \"Leave\", \"\")\n"
       "R = SELECT.WAIT()\n",
       0.0},
      {"an answer shown but not to be chosen is passed over",
       "ADDDISABLEBUTTON 0, 10, 20, \"select\\bar.png\"\nADDTEXTSELECT 2, \"Go\"\n"
       "ADDTEXTSELECT 3, \"Stay\"\nGETSELECT R\n",
       2.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The case before left this on; it stays off until the host is built and DONE is cleared.
    options_->debugAutoChoice = 0;
    MakeHost({{"a.txt", std::string("\n＠\nA line.\n\n") + c.choice + "DONE = 1\nEND\n"}});
    // A 1 left in DONE by the case before would pass for this story's end.
    g_gameData->scriptSaveData.script.Variable.SetNumber("DONE", 0.0);
    options_->debugAutoChoice = 1;
    // The line skips by itself; the choice opens and stays in sight while the player could not
    // click it yet.
    Frames(3);
    ASSERT_NE(host_->choiceButtons, nullptr);
    // With the 3 frames above this makes kInputIgnoreFrames + 1, and the choice must still be
    // open; the pick has to fall within the 5 frames that follow.
    Frames(CSpriteButtonCtrl::kInputIgnoreFrames - 2);
    EXPECT_NE(host_->choiceButtons, nullptr);
    EXPECT_NE(Var("DONE"), 1.0);
    Frames(5);
    // In the second case entry 0 is shown but disabled, so the pick is 2, the entry's own number
    // and not its rank.
    EXPECT_EQ(Var("R"), c.pick);
    EXPECT_EQ(Var("DONE"), 1.0);
  }
}

}  // namespace
