// Dialogs over damaged or unexpected cases: a dialog opened over another, and a slot that cannot
// be deleted.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "dialog_fixture.h"
#include "settings/save/game_data.h"
#include "settings/save/slot_commit.h"
#include "system/system_main_links.h"

namespace {

using DamagedScreens = DialogFixture;

TEST_F(DamagedScreens, ADialogOverAnotherGivesTheStoryBackAsTheFirstFoundIt) {
  for (const bool screenBefore : {false, true}) {
    SCOPED_TRACE(screenBefore ? "over a system screen" : "over the story");
    SetSystemScreenOpen(screenBefore);
    new CDialogManager(kDialogSave, 1, "");
    Frames(3);
    new CDialogManager(kDialogLoad, 2, "");
    Frames(CDialogManager::kOpenFrames + 2);
    ASSERT_EQ(CountTasksOfKind(CDialogManager::kKind), 2);
    // One Escape reaches both; whichever goes last gives the flag back.
    PressKey(kKeyEscape);
    LetClose();
    EXPECT_EQ(CountTasksOfKind(CDialogManager::kKind), 0);
    EXPECT_EQ(SystemScreenOpen(), screenBefore);
  }
}

TEST_F(DamagedScreens, ADeleteThatFailsIsReportedAndTheSlotStaysWhole) {
  ASSERT_NE(g_gameData, nullptr);
  const std::string slotFile = g_saveDataFolder + g_gameData->SlotFileName(1);
  std::ofstream(slotFile, std::ios::binary) << "the player's save";
  CDialogManager* dialog = Open(kDialogDelete, 1);
  ASSERT_NE(dialog, nullptr);
  // The folder refuses every change.
  SetSlotFileStepHook([] { return false; });
  dialog->Answer(CDialogManager::kAnswerYes);
  Frames(2);
  SetSlotFileStepHook(nullptr);
  CDialogManager* notice = Dialog();
  ASSERT_NE(notice, nullptr) << "the player is told";
  EXPECT_EQ(notice->dialogKind, kDialogNotice);
  std::stringstream kept;
  kept << std::ifstream(slotFile, std::ios::binary).rdbuf();
  EXPECT_EQ(kept.str(), "the player's save");
  // Past the rest of input that follows a yes.
  Frames(CDialogManager::kInputBlockFrames);
  PressKey(kKeyEscape);
  LetClose();
  EXPECT_EQ(Dialog(), nullptr);
  EXPECT_FALSE(SystemScreenOpen());
}

}  // namespace
