// The schedule planner: five choices with a slot taken back and OK give the script its plan; a
// planner that offers nothing lets the story go on with the plan it had.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "adv/state_fixture.h"
#include "widgets/shop/click_effect2.h"
#include "widgets/shop/schedule_planner.h"

namespace {

constexpr int kIconWidth = 100;
constexpr int kIconHeight = 60;

class SchedulePlanner : public StateFixture {
 protected:
  SchedulePlanner() {
    width_ = 1280;
    height_ = 720;
  }
  void SetUp() override {
    StateFixture::SetUp();
    const std::filesystem::path folder = folder_ / "data/Parts/schedule";
    std::filesystem::create_directories(folder);
    auto picture = [&](const std::string& name, int w, int h) {
      WritePng((folder / (name + ".png")).string(), w, h, {90, 120, 200, 255});
    };
    for (const char* group : {"benkyo", "baito", "settai", "yasumi", "tokubetu"}) {
      picture(std::string("command_b_") + group, kIconWidth, kIconHeight);
    }
    for (const char* stem : {"study_1", "study_2", "study_3", "study_4", "work_1", "work_2",
                             "work_3", "work_4", "reception", "reception2", "reception3",
                             "reception4", "rest", "rest2"}) {
      picture(std::string("icon_") + stem, kIconWidth, kIconHeight);
      picture(std::string("schedule_") + stem, 100, 60);
    }
    picture("schedule_button_ok", 120, 40);
    picture("schedule_button_clear", 120, 40);
    picture("schedule_waku", 110, 130);
  }
  CSchedule* Planner() const { return host_->schedule; }
  void ClickGroup(int group) {
    ClickAt(192 + 113 * group + 32 + kIconWidth / 2, 450 + kIconHeight / 2);
    // The activity buttons wait 3 updates a place before they take a click.
    Frames(12);
  }
  void ClickActivity(int entry) {
    ClickAt(192 + 48 + 112 * entry + kIconWidth / 2, 514 + kIconHeight / 2);
  }
  void ClickOk() { ClickAt(410 + 60, 396 + 20); }
  void RightClick() {
    KitTestSetMouseButtons(2);
    Frames(1);
    KitTestSetMouseButtons(0);
    Frames(1);
  }
};

TEST_F(SchedulePlanner, FiveChoicesAndOkGiveTheScriptItsPlan) {
  MakeHost({{"a.txt", "SCHEDULE 9, 4, 4, 2, 0\nDONE = 1\nEND\n"}});
  Frames(2);
  ASSERT_NE(Planner(), nullptr);
  EXPECT_EQ(host_->scriptActive, 0);
  Frames(90);  // slid in

  // The lessons group is there and offers nothing.
  ClickGroup(4);
  ASSERT_EQ(Planner()->currentGroup, 4);
  for (const auto& button : Planner()->activityButtons) EXPECT_EQ(button, nullptr);

  struct Pick {
    int group;
    int entry;
  };
  // The third pick is taken back with the right button and its slot chosen again.
  for (const Pick& pick : {Pick{0, 1}, Pick{1, 3}, Pick{2, 3}}) {
    ClickGroup(pick.group);
    ClickActivity(pick.entry);
  }
  ASSERT_EQ(Planner()->filled, 3);
  EXPECT_TRUE(HasTaskOfKind(CClickEffect2::kKind));
  RightClick();
  EXPECT_EQ(Planner()->filled, 2);
  // OK is not there before the fifth slot.
  ClickOk();
  EXPECT_EQ(Planner()->closing, 0);
  for (const Pick& pick : {Pick{2, 0}, Pick{3, 1}, Pick{0, 1}}) {
    ClickGroup(pick.group);
    ClickActivity(pick.entry);
  }
  ASSERT_EQ(Planner()->filled, 5);
  // A sixth choice finds no slot.
  ClickActivity(2);
  EXPECT_EQ(Planner()->filled, 5);
  EXPECT_NE(Var("DONE"), 1.0);

  ClickOk();
  ASSERT_NE(Planner(), nullptr);
  EXPECT_EQ(Planner()->closing, 1);
  EXPECT_EQ(host_->scriptActive, 1);
  Frames(CSchedule::kCloseFrames + 2);
  EXPECT_EQ(Planner(), nullptr);
  EXPECT_EQ(Var("DONE"), 1.0);
  const double plan[5] = {11, 23, 30, 41, 11};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(Var("_SCHEDULE_COMMAND(" + std::to_string(i) + ")"), plan[i]) << i;
    EXPECT_EQ(+Record().scheduleCommands[i], plan[i]) << i;
  }
}

TEST_F(SchedulePlanner, APlannerOfferingNothingLetsTheStoryGoOnWithItsPlan) {
  for (const char* line : {"SCHEDULE 0, 0, 0, 0, 0", "SCHEDULE -3, 0, -1, 0, -2147483647"}) {
    SCOPED_TRACE(line);
    MakeHost({{"a.txt", std::string(line) + "\nDONE = 1\nEND\n"}});
    for (int i = 0; i < 5; ++i) Record().scheduleCommands[i] = 40 + i;
    g_pendingLogText.clear();
    Frames(3);
    EXPECT_EQ(Var("DONE"), 1.0);
    EXPECT_EQ(Planner(), nullptr);
    EXPECT_EQ(host_->scriptActive, 1);
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(Var("_SCHEDULE_COMMAND(" + std::to_string(i) + ")"), 40.0 + i);
    }
    EXPECT_TRUE(Logged("offers no activity"));
  }
}

}  // namespace
