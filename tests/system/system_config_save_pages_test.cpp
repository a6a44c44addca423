// The save and load pages: what each slot row says, how the rows are read, and the comment
// editor, down to a comment that cannot be written.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include "base/files/folders.h"
#include "kit/sound.h"
#include "settings/default_settings.h"
#include "settings/global_config.h"
#include "settings/save/game_data.h"
#include "support/captured_log.h"
#include "support/wav_writer.h"
#include "system/config/slot_info.h"
#include "system/dialog/dialog_manager.h"
#include "system_config_fixture.h"

namespace {

constexpr int32_t kSlots = 10;

class SystemConfigSavePages : public SystemConfigFixture {
 protected:
  void SetUp() override {
    SystemConfigFixture::SetUp();
    settings_->configDesign.gameData.maxSize = kSlots;
    settings_->configDesign.gameData.enableDataComment = true;
  }

  // A save in the slot with the title, message and comment.
  void Save(int32_t slot, const std::string& title, const std::string& message = "",
            const std::string& comment = "") {
    CGameData data(settings_->saveExtension);
    data.scriptSaveData.saveTitle = title;
    data.scriptSaveData.saveMessage = message;
    data.scriptSaveData.saveComment = comment;
    ASSERT_TRUE(data.SaveSlot(slot));
  }
  std::string StoredComment(int32_t slot) {
    CGameData data(settings_->saveExtension);
    if (!data.LoadSlot(slot)) return "(unreadable)";
    return data.scriptSaveData.saveComment;
  }
};

TEST(SlotTexts, CaptionsTitlesAndLines) {
  struct Case {
    int32_t slot;
    bool lastSaved;
    const char* caption;
  };
  for (const Case& c : {Case{0, false, "\uF101 00 AUTOSAVE "},
                        Case{9, false, "\uF101 09 QUICKSAVE "}, Case{4, false, "\uF101 04 "},
                        Case{4, true, "\uE05E04 "}, Case{0, true, "\uE05E00 AUTOSAVE "}}) {
    EXPECT_EQ(SlotCaption(c.slot, kSlots, c.lastSaved), c.caption) << c.slot;
  }
  EXPECT_EQ(SlotEmptyTitle(false), "\uE048 NO DATA");
  EXPECT_EQ(SlotEmptyTitle(true), "\uE048 IGNORE SAVEDATA VERSION");
  EXPECT_EQ(SlotMessageLine("Hello~\r\nthere~"), "\uE0C9Hello\uFF5Ethere\uFF5E");
  const char date[4] = {'2', '0', '2', '6'};  // no terminator inside the field
  EXPECT_EQ(SlotDateLine(date, sizeof date), "\uE192 2026");
}

TEST(SlotTexts, CommentsHoldWholeCharactersWithinSixtyThreeBytes) {
  SlotComment comment{};
  // 1 + 21 x 3 bytes: the 21st character would end at byte 64.
  std::string text = "a";
  for (int i = 0; i < 21; ++i) text += "あ";
  SetSlotComment(comment, text);
  EXPECT_EQ(std::strlen(comment.data()), 61u);
  EXPECT_EQ(std::string(comment.data()), text.substr(0, 61));
  // The keyboard refuses a key that no longer fits whole.
  EXPECT_FALSE(AppendSlotComment(comment, "い"));
  EXPECT_TRUE(AppendSlotComment(comment, "b"));
  EXPECT_TRUE(AppendSlotComment(comment, "c"));
  EXPECT_EQ(std::strlen(comment.data()), 63u);
  EXPECT_FALSE(AppendSlotComment(comment, "d"));
  EXPECT_EQ(comment[63], '\0');
}

TEST_F(SystemConfigSavePages, EachSlotIsCaptionedByWhatItHolds) {
  Save(0, "auto");
  Save(2, "last", "one~\ntwo", "note");
  Save(5, "plain");
  Save(kSlots - 1, "quick");
  Save(3, "other version");
  {
    // A record of another size, as another version writes.
    CGameData data(settings_->saveExtension);
    std::fstream file(g_saveDataFolder + data.SlotFileName(3),
                      std::ios::binary | std::ios::in | std::ios::out);
    const uint32_t otherSize = 1234;
    file.seekp(16);
    file.write(reinterpret_cast<const char*>(&otherSize), 4);
  }
  g_globalConfig->lastSaveNo = 2;
  main_->OpenLoadScreen();
  CSystemConfig* screen = Screen();
  ASSERT_NE(screen, nullptr);
  ASSERT_EQ(screen->slots.size(), static_cast<size_t>(kSlots));
  // Rows are read in the background, one every fifth frame from the 31st.
  Frames(34);
  EXPECT_FALSE(screen->slots[0].loaded);
  Frames(1);
  EXPECT_TRUE(screen->slots[0].loaded);
  EXPECT_EQ(screen->slots[1].titleLine, "\uE048 LOADING...");
  Frames(5 * kSlots);
  struct Case {
    int32_t slot;
    const char* caption;
    const char* title;
    bool hasData;
  };
  for (const Case& c :
       {Case{0, "\uF101 00 AUTOSAVE ", "\uE048auto", true},
        Case{1, "\uF101 01 ", "\uE048 NO DATA", false}, Case{2, "\uE05E02 ", "\uE048last", true},
        Case{3, "\uF101 03 ", "\uE048 IGNORE SAVEDATA VERSION", false},
        Case{5, "\uF101 05 ", "\uE048plain", true},
        Case{9, "\uF101 09 QUICKSAVE ", "\uE048quick", true}}) {
    SCOPED_TRACE(c.slot);
    const SlotInfo& info = screen->slots[static_cast<size_t>(c.slot)];
    EXPECT_TRUE(info.loaded);
    EXPECT_EQ(info.caption, c.caption);
    EXPECT_EQ(info.titleLine, c.title);
    EXPECT_EQ(info.hasData, c.hasData);
    EXPECT_EQ(info.special, c.slot == 0 || c.slot == kSlots - 1);
    EXPECT_EQ(info.thumbnail != nullptr, c.hasData);
    EXPECT_EQ(info.dateLine.empty(), !c.hasData);
  }
  EXPECT_EQ(screen->slots[2].messageLine, "\uE0C9one\uFF5Etwo");
  EXPECT_STREQ(screen->slots[2].savedComment.data(), "note");

  // The load page lists slot 0; the save page starts at 1 and never offers slot 0.
  KitTestRecordImGuiItems(true);
  Frames(1);
  EXPECT_TRUE(KitTestImGuiItemRect("thumbnail0", nullptr));
  EXPECT_TRUE(KitTestImGuiItemRect("load0", nullptr));
  EXPECT_FALSE(KitTestImGuiItemRect("delete0", nullptr));
  EXPECT_FALSE(KitTestImGuiItemRect("load3", nullptr));  // another version's slot
  EXPECT_TRUE(KitTestImGuiItemRect("delete2", nullptr));
  EXPECT_TRUE(KitTestImGuiItemRect("comment2", nullptr));
  screen->page = CSystemConfig::kPageSave;
  Frames(1);
  EXPECT_FALSE(KitTestImGuiItemRect("thumbnail0", nullptr));
  EXPECT_TRUE(KitTestImGuiItemRect("thumbnail1", nullptr));
  EXPECT_TRUE(KitTestImGuiItemRect("save2", nullptr));
}

TEST_F(SystemConfigSavePages, AnsweredQuestionsReadTheirSlotAgain) {
  Save(1, "first");
  Save(2, "second");
  g_globalConfig->lastSaveNo = 2;
  CSystemConfig* screen = OpenAndSettle("save");
  ASSERT_NE(screen, nullptr);
  Frames(5 * kSlots);
  ASSERT_TRUE(screen->slots[1].hasData);
  ASSERT_EQ(screen->slots[2].caption, "\uE05E02 ");

  // Saving over slot 1 moves the last-saved mark there from slot 2.
  ASSERT_TRUE(Click("save1"));
  EXPECT_EQ(screen->slotToReread, 1);
  Save(1, "first again");
  g_globalConfig->lastSaveNo = 1;
  DeleteTasksOfKind(CDialogManager::kKind);
  Frames(1);
  EXPECT_EQ(screen->slots[1].caption, "\uE05E01 ");
  EXPECT_EQ(screen->slots[2].caption, "\uF101 02 ");

  ASSERT_TRUE(Click("delete1"));
  ASSERT_EQ(CountTasksOfKind(CDialogManager::kKind), 1);
  EXPECT_EQ(screen->slotToReread, 1);
  // The dialog's yes would delete the slot; here the files go as it would leave them.
  CGameData(settings_->saveExtension).DeleteSlot(1);
  DeleteTasksOfKind(CDialogManager::kKind);
  Frames(1);
  EXPECT_EQ(screen->slotToReread, -1);
  EXPECT_FALSE(screen->slots[1].hasData);
  EXPECT_EQ(screen->slots[1].titleLine, "\uE048 NO DATA");
  EXPECT_TRUE(screen->slots[1].messageLine.empty());
}

TEST_F(SystemConfigSavePages, ACommentIsSavedOnlyWhenTheSlotCanBeWritten) {
  WriteGameFile("kuv/systemConfig/cancel.wav", MakeToneWav(48000));
  WriteGameFile("kuv/systemConfig/ok.wav", MakeToneWav(48000));
  WriteGameFile("kuv/systemConfig/config.xml",
                "<config><sound cancel=\"cancel.wav\" ok=\"ok.wav\"/></config>");
  KitTestSetManualMixer(true);
  Save(1, "first", "", "old");
  Save(2, "second", "", "old");
  CSystemConfig* screen = OpenAndSettle("save");
  ASSERT_NE(screen, nullptr);
  Frames(5 * kSlots);
  ASSERT_STREQ(screen->slots[1].savedComment.data(), "old");

  // Typed on the keyboard after the comment there: "あ", then the save button.
  ASSERT_TRUE(Click("comment1"));
  ASSERT_TRUE(Click("key10"));
  EXPECT_STREQ(screen->slots[1].editedComment.data(), "oldあ");
  ASSERT_TRUE(Click("commentSave"));
  EXPECT_STREQ(screen->slots[1].savedComment.data(), "oldあ");
  EXPECT_EQ(StoredComment(1), "oldあ");
  EXPECT_TRUE(CheckSoundMem(screen->okSound.handle) == 1);

  // A slot that can no longer be read, then one whose files cannot be replaced.
  for (const bool readable : {false, true}) {
    SCOPED_TRACE(readable);
    CapturedLog log;
    const std::string folder = g_saveDataFolder;
    CGameData names(settings_->saveExtension);
    const std::string blocker = folder + names.ScriptDataFileName(2) + ".new";
    const std::string moved = folder.substr(0, folder.size() - 1) + "_moved";
    if (readable) {
      // A folder where the new file would be written: even the superuser cannot write there.
      std::filesystem::create_directories(blocker + "/inside");
    } else {
      std::filesystem::rename(folder.substr(0, folder.size() - 1), moved);
      std::ofstream(folder.substr(0, folder.size() - 1)) << "not a folder";
    }
    SetSlotComment(screen->slots[2].editedComment, "new");
    EXPECT_FALSE(screen->SaveComment(2));
    EXPECT_STREQ(screen->slots[2].savedComment.data(), "old");
    EXPECT_STREQ(screen->slots[2].editedComment.data(), "old");
    EXPECT_TRUE(log.Has(readable ? "slot 2: the comment was not saved, the slot cannot be written"
                                 : "slot 2: the comment was not saved, the slot cannot be read"))
        << log.Text();
    EXPECT_TRUE(CheckSoundMem(screen->cancelSound.handle) == 1);
    StopSoundMem(screen->cancelSound.handle);
    if (readable) {
      std::filesystem::remove_all(blocker);
    } else {
      std::filesystem::remove(folder.substr(0, folder.size() - 1));
      std::filesystem::rename(moved, folder.substr(0, folder.size() - 1));
    }
    EXPECT_EQ(StoredComment(2), "old");
    Frames(2);  // the cancel sound's replay cooldown
  }
  KitTestSetManualMixer(false);
}

}  // namespace
