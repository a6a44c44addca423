// The graphic save screens when the saves they show go away while they are open, and a select
// screen that lists nothing to choose.
#include <gtest/gtest.h>

#include <string>

#include "adv/state_fixture.h"
#include "base/task.h"
#include "kit/input.h"
#include "save_rows.h"
#include "settings/save/game_data.h"
#include "system/dialog/dialog_manager.h"
#include "system/save/bookmark.h"
#include "system/system_main_links.h"

namespace {

constexpr char kStory[] = "\n＠Aki,b02\nHello there.\n\nEND\n";

class VanishingSaves : public StateFixture {
 protected:
  static bool HasScreen() { return CountTasksOfKind(CBookmark::kKind) > 0; }
  static CDialogManager* Dialog() {
    CDialogManager* found = nullptr;
    WalkTasks([&found](Task* task) {
      if (task->kind == CDialogManager::kKind) found = static_cast<CDialogManager*>(task);
    });
    return found;
  }
  void Escape() {
    KitTestKeyDown(kKeyEscape);
    Frames(1);
    KitTestKeyUp(kKeyEscape);
    Frames(2);
  }
};

TEST_F(VanishingSaves, ALoadThatFailsLeavesTheLoadScreenHoldingTheStory) {
  UseSaveRows(folder_, *settings_);
  MakeHost({{"a.txt", kStory}});
  ASSERT_TRUE(host_->SaveGame(1));
  new CBookmark("load");
  Frames(40);
  // The save goes after its row was shown.
  ASSERT_TRUE(CGameData(g_gameData->slotExtension).DeleteSlot(1));
  ClickAt(kRowX + 20, kRowY + kRowPitch + 15);
  CDialogManager* question = Dialog();
  ASSERT_NE(question, nullptr);
  ASSERT_EQ(question->dialogKind, kDialogLoad);
  question->Answer(CDialogManager::kAnswerYes);
  Frames(2);
  CDialogManager* notice = Dialog();
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(notice->dialogKind, kDialogNotice);

  // Past the rest of input after the yes, the notice is dismissed; the screen stays.
  Frames(CDialogManager::kInputBlockFrames);
  Escape();
  Frames(CDialogManager::kCloseFrames + 1);
  ASSERT_EQ(Dialog(), nullptr);
  ASSERT_TRUE(HasScreen());
  EXPECT_TRUE(SystemScreenOpen()) << "the story must not run beneath the load screen";
  Escape();
  EXPECT_FALSE(HasScreen());
  EXPECT_FALSE(SystemScreenOpen());
}

// The select screen has no way back while a slot can be chosen; one that lists nothing the
// player can click must still let them go.
TEST_F(VanishingSaves, ASelectScreenWithNothingToChooseLetsEscapeLeave) {
  SaveLoadDesignSettings& layout = UseSaveRows(folder_, *settings_);
  MakeHost({{"a.txt", kStory}});
  struct Case {
    const char* what;
    int32_t maxSize;
    const char* rowImage;
  };
  for (const Case& c : {Case{"no rows", -1, "save\\row.png"},
                        Case{"rows without a picture", 4, "save\\missing.png"}}) {
    SCOPED_TRACE(c.what);
    layout.maxSize = c.maxSize;
    layout.base.file = layout.base.over = c.rowImage;
    new CBookmark("select");
    Frames(60);
    ClickAt(kRowX + 20, kRowY + 15);
    ASSERT_EQ(Dialog(), nullptr);
    Escape();
    EXPECT_FALSE(HasScreen());
    EXPECT_FALSE(SystemScreenOpen());
  }
}

}  // namespace
