// The debug windows while the automatic choice goes round a choice that leads back to itself:
// each choice shown and each answer taken locks the game's input for a while, and still Home
// hides and shows the windows, and the menu bar opens on a click and turns the automatic choice
// off.
#include "story_debug_fixture.h"

namespace {

constexpr char kRooms[] =
    "PASSES = 0\n"
    "LABEL ROOMS\n"
    "SELECT.TEXT(0, \"Gallery\")\n"
    "SELECT.TEXT(1, \"Go on\")\n"
    "R = SELECT.WAIT()\n"
    "PASSES = PASSES + 1\n"
    "SELECT.TEXT(0, \"Back\")\n"
    "R = SELECT.WAIT()\n"
    "GOTO ROOMS\n";

class AutomaticChoiceLoop : public StoryDebugFixture {
 protected:
  void SetUp() override {
    StoryDebugFixture::SetUp();
    KitTestSetMousePoint(1270, 710);  // away from the menu bar, which holds the choices still
    options_->debugAutoChoice = 1;
    MakeHost({{"a.txt", kRooms}});
    Frames(120);
    ASSERT_GE(Var("PASSES"), 2.0) << "the automatic choice goes round";
  }
};

TEST_F(AutomaticChoiceLoop, HomeHidesAndShowsTheDebugWindowsAtAnyPointOfAPass) {
  for (int wait = 0; wait < 10; ++wait) {
    SCOPED_TRACE(wait);
    Frames(wait);
    Key(kKeyHome);
    EXPECT_EQ(main_->imguiVisible, wait % 2 == 0 ? 0 : 1);
  }
}

TEST_F(AutomaticChoiceLoop, TheMenuBarOpensAndSwitchesTheAutomaticChoiceOffWhileItLoops) {
  int x = 0;
  int y = 0;
  ASSERT_TRUE(KitTestImGuiItemCentre(" デバッグ設定", &x, &y));

  // Reached and pressed in the same frame, at a different point of a pass each time, the
  // dropdown opens every time, and a click beside it closes it.
  for (int wait = 0; wait < 10; ++wait) {
    SCOPED_TRACE(wait);
    Frames(wait);
    ClickAt(x, y);
    EXPECT_EQ(ImGui::GetCurrentContext()->OpenPopupStack.Size, 1) << "the dropdown is open";
    ClickAt(1270, 710);
    EXPECT_EQ(ImGui::GetCurrentContext()->OpenPopupStack.Size, 0);
  }
  EXPECT_GE(Var("PASSES"), 4.0) << "the choices went on meanwhile";

  ChooseMenuItem(" デバッグ設定", " 通常選択", " 選択肢");
  EXPECT_EQ(options_->debugAutoChoice, 0);
  KitTestSetMousePoint(1270, 710);
  Frames(30);
  const double passes = Var("PASSES");
  Frames(120);
  EXPECT_EQ(Var("PASSES"), passes) << "the choice waits for the player again";
}

}  // namespace
