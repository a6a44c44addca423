// The backlog jump under a running story: the interpreter writes its variables through the
// pointers it keeps between statements, and each line must still keep the script data as it
// stood when the line was shown, and a jump back must bring it back.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "adv/adv_main_links.h"
#include "adv/backlog/backlog_window.h"
#include "adv/state/snapshot_expand.h"
#include "settings/global_config.h"
#include "state_fixture.h"
#include "system/dialog/dialog_manager.h"

namespace {

// A few thousand symbols, then a loop whose lines follow changes made by remembered
// assignments, a loop counter and new array elements.
constexpr char kStory[] =
    "FOR K = 1 TO 3000\n"
    "P(K) = K\n"
    "NEXT K\n"
    "FOR I = 1 TO 6\n"
    "A = A + I\n"
    "P(I * 7) = A * 2\n"
    "N(I) = A\n"
    "\n＠Aki\nLine.\n\n"
    "NEXT I\n"
    "DONE = 1\n"
    "END\n";

class BacklogStory : public StateFixture {
 protected:
  // Clicks through the story until it is done, noting the script data as each new line
  // showed it.
  void PlayToTheEnd(std::vector<ScriptSaveData>& shown) {
    CBacklogWindow& backlog = *host_->backlogWindow;
    for (int click = 0; click < 200 && Var("DONE") != 1.0; ++click) {
      Frames(40);
      if (backlog.entries.size() > shown.size()) {
        ASSERT_EQ(backlog.entries.size(), shown.size() + 1);
        shown.push_back(g_gameData->scriptSaveData);
      }
      ClickAt(5, 5);
    }
    ASSERT_EQ(Var("DONE"), 1.0);
  }

  void ExpectEachLineKeepsWhatItShowed(const std::vector<ScriptSaveData>& shown) {
    const std::vector<BacklogEntry>& entries = host_->backlogWindow->entries;
    ASSERT_EQ(entries.size(), shown.size());
    std::vector<uint8_t> record, expanded;
    for (size_t i = 0; i < shown.size(); ++i) {
      BacklogSnapshot view;
      ASSERT_TRUE(ViewKeptSnapshot(entries[i].snapshot, record, view)) << i;
      ScriptSaveData kept;
      ASSERT_TRUE(ExpandBacklogSnapshot(view, expanded, kept)) << i;
      EXPECT_TRUE(kept.script.Variable == shown[i].script.Variable) << i;
    }
  }

  void AnswerYes(int32_t kind) {
    auto* dialog = new CDialogManager(kind, 0, "");
    dialog->Answer(CDialogManager::kAnswerYes);
    Frames(1);
  }
};

TEST_F(BacklogStory, EachLineKeepsTheVariablesTheStoryHadAndTheJumpBringsThemBack) {
  options_->enableBacklogJump = true;
  MakeHost({{"a.txt", kStory}});
  std::vector<ScriptSaveData> shown;
  PlayToTheEnd(shown);
  ASSERT_EQ(shown.size(), 6u);
  EXPECT_EQ(Var("A"), 21.0);
  ExpectEachLineKeepsWhatItShowed(shown);

  // Back to the third line, as the jump dialog's yes does it.
  CBacklogWindow& backlog = *host_->backlogWindow;
  std::vector<uint8_t> record;
  BacklogSnapshot view;
  ASSERT_TRUE(ViewKeptSnapshot(backlog.entries[2].snapshot, record, view));
  main_->backlogJump = view;
  backlog.jumpIndex = 2;
  AnswerYes(kDialogBacklogJump);
  main_->backlogJump = BacklogSnapshot{};
  EXPECT_EQ(Var("I"), 3.0);
  EXPECT_EQ(Var("A"), 6.0);
  EXPECT_EQ(Var("DONE"), 0.0);
  // Every symbol the line showed is back as it was (the load adds flags of its own).
  for (const auto& [name, symbol] : shown[2].script.Variable) {
    const ScriptSymbol* now = g_gameData->scriptSaveData.script.Variable.Find(name);
    ASSERT_NE(now, nullptr) << name;
    EXPECT_EQ(*now, symbol) << name;
  }

  // The story goes on from there; the lines after it are made anew.
  ASSERT_EQ(backlog.entries.size(), 2u);
  shown.resize(2);
  PlayToTheEnd(shown);
  EXPECT_EQ(Var("A"), 21.0);
  ExpectEachLineKeepsWhatItShowed(shown);
}

}  // namespace
