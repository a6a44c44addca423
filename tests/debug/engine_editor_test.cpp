// 基本設定 over a running story: every tab drawn with every switch on under both interface
// types, the character list grown and shrunk, the chat test buttons posting to the smartphone,
// and "設定を保存" writing all six design files whichever tab is shown.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "base/archive/archive_folder.h"
#include "base/archive/archive_key.h"
#include "debug/tools/file_tools.h"
#include "settings/default_settings.h"
#include "story_debug_fixture.h"
#include "widgets/phone/smart_phone_chat_log.h"
#include "widgets/phone/smart_phone_chat_view.h"

namespace {

constexpr const char* kTabs[] = {
    "基本設定",     "メニュー",      "コンフィグ",   "ギャラリーモード",
    "シーンモード", "ボタン/選択肢", "セーブロード", "メッセージウィンドウ",
    "バックログ",   "ボイス",        "言語設定",     "スマートフォン"};

class EngineEditorTest : public StoryDebugFixture {
 protected:
  void SetUp() override {
    StoryDebugFixture::SetUp();
    MakeHost({{"a.txt", "LABEL START\n\n＠\nHello.\n\n"}});
    Frames(2);
    Debug().logWindowOpen = false;  // the fixture's start logs missing materials
    ChooseMenuItem(" システム設定", "システム基本設定");
  }
  // Scrolls the active tab's content to its end, where the lists' buttons and the foot are.
  void ScrollToEnd() {
    ImGuiWindow* editor = ImGui::FindWindowByName("基本設定");
    ASSERT_NE(editor, nullptr);
    for (ImGuiWindow* window : ImGui::GetCurrentContext()->Windows) {
      if (window->ParentWindow == editor && (window->Flags & ImGuiWindowFlags_ChildWindow)) {
        ImGui::SetScrollY(window, 1.0e6f);
      }
    }
    Frames(2);
  }
  static bool Noted(const char* label) { return KitTestImGuiItemRect(label, nullptr); }
};

TEST_F(EngineEditorTest, EveryTabDrawsUnderBothInterfaceTypesWithEverySwitchOn) {
  CDefaultSettings& settings = *settings_;
  SaveLoadDesignSettings& data = settings.configDesign.gameData;
  for (bool* flag :
       {&settings.configDesign.systemConfigBG.enable, &data.enableAutoSaveSystem,
        &data.autosaveInfo.enable, &data.systemGameDataBG.enable, &data.base.enableArea,
        &data.backgroundLoad.enable, &data.deleteButton.enable, &data.thumbnail.enable,
        &data.title.enable, &data.timestamp.enable, &data.message.enable, &data.newMark.enable,
        &data.back.enable, &data.progress.enable, &data.noPanel.enable,
        &settings.systemDesign.enableAutoVoice, &settings.systemDesign.enableMultiLanguageConfig,
        &settings.messageDesign.enableWindowScroll}) {
    *flag = true;
  }
  data.icon.resize(2);
  settings.messageDesign.nameData.resize(1);
  for (int type = 0; type < 2; ++type) {
    settings.configDesign.configType = type;
    settings.configDesign.bookmarkType = type;
    for (const char* tab : kTabs) {
      Click(tab);
      ScrollToEnd();
      ASSERT_TRUE(Drawn("基本設定")) << tab;
      EXPECT_TRUE(Noted("設定を保存")) << tab;
      if (std::string(tab) == "コンフィグ") {
        EXPECT_EQ(Noted("コンフィグ背景画像有効"), type == 0) << "the ImGui screen's background";
      }
      if (std::string(tab) == "セーブロード") {
        EXPECT_EQ(Noted("データのコメント機能有効"), type == 0) << "the ImGui pages";
        EXPECT_EQ(Noted("表示エリア有効"), type == 1) << "the graphic screen";
        EXPECT_EQ(Noted("ICON:1"), type == 1);
      }
    }
  }
}

TEST_F(EngineEditorTest, CharacterEntriesAreAddedAsUnsetAndRemovedInPlace) {
  std::vector<NameSetting>& names = settings_->messageDesign.nameData;
  names.clear();
  Click("メッセージウィンドウ");
  for (int i = 0; i < 2; ++i) {
    ScrollToEnd();
    Click("個別設定を追加");
  }
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0].name, "未設定");
  EXPECT_EQ(names[1], names[0]);
  EXPECT_EQ(names[1].chatFaceFile, NameSetting{}.chatFaceFile);
  EXPECT_TRUE(Noted("0:未設定"));
  EXPECT_TRUE(Noted("1:未設定"));

  names[1].name = "Mina";
  Frames(1);
  Click("0:未設定");
  ScrollToEnd();
  Click("この設定を削除");
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(names[0].name, "Mina") << "the next entry takes the removed one's place";
  EXPECT_TRUE(Noted("0:Mina"));
  EXPECT_FALSE(Noted("1:Mina"));
}

TEST_F(EngineEditorTest, TheChatTestButtonsPostToTheSmartphone) {
  ChatDesignSettings& chat = settings_->moduleDesign.chat;
  chat.testName = "Mina";
  Click("スマートフォン");
  ScrollToEnd();
  Click("メッセージ投稿");
  SmartPhoneChatLog* history = SmartPhoneHistory();
  ASSERT_NE(history, nullptr);
  ASSERT_EQ(history->entries.size(), 1u);
  EXPECT_EQ(history->entries[0].name, "Mina");
  // The record's own test message is kept in Shift_JIS; the chat takes UTF-8.
  EXPECT_EQ(history->entries[0].text.rfind("あいうえお", 0), 0u) << history->entries[0].text;

  ScrollToEnd();
  Click("スタンプ投稿");
  EXPECT_EQ(history->entries.size(), 1u) << "no stamp file, no post";
  ScrollToEnd();
  Click("チャットクリア");
  EXPECT_TRUE(history->entries.empty());
}

TEST_F(EngineEditorTest, SavingWritesTheSixDesignFilesWhicheverTabIsShown) {
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(folder_);
  settings_->moduleDesign.chat.testName = "Mina";
  settings_->buttonSounds.seClick = "se\\click.ogg";
  Click("メニュー");
  ScrollToEnd();
  Click("設定を保存");
  const std::filesystem::path folder = folder_ / "kuv" / "settings";
  for (const char* file : {"kuv.kuvsettings", "config.kuvsettings", "module.kuvsettings",
                           "message.kuvsettings", "backlog.kuvsettings", "button.kuvsettings"}) {
    EXPECT_TRUE(std::filesystem::exists(folder / file)) << file;
  }
  CDefaultSettings read;
  EXPECT_TRUE(read.LoadModuleDesign((folder / "module.kuvsettings").string()));
  EXPECT_EQ(read.moduleDesign.chat.testName, "Mina");
  EXPECT_TRUE(read.LoadButtonSounds((folder / "button.kuvsettings").string()));
  EXPECT_EQ(read.buttonSounds.seClick, "se\\click.ogg");
  std::filesystem::current_path(before);
}

// The game's archive layer (archives "<folder>.bin" with the game's key) and the test's folder
// as the current one, for one test.
struct GameFolderWithArchives {
  explicit GameFolderWithArchives(const std::filesystem::path& folder)
      : before(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
    SetDXArchiveExtension("bin");
    SetArchiveKeyString(kGameArchiveKeyString);
  }
  ~GameFolderWithArchives() {
    EndArchiveFolders();
    SetArchiveKeyString(nullptr);
    SetDXArchiveExtension(nullptr);
    std::filesystem::current_path(before);
  }
  std::filesystem::path before;
};

TEST_F(EngineEditorTest, ASaveThatAnArchiveHoldsTheFilesOfSaysSoInTheEditorAndTheLog) {
  namespace fs = std::filesystem;
  GameFolderWithArchives game(folder_);
  // The kuv folder shipped packed, its archive holding two of the six files, the folder gone.
  for (const char* file : {"kuv/settings/kuv.kuvsettings", "kuv/settings/config.kuvsettings"}) {
    fs::create_directories(fs::path(file).parent_path());
    std::ofstream(file) << "{}";
  }
  ASSERT_TRUE(PackFolderToArchive("kuv", kGameArchiveKeyString));
  fs::remove_all("kuv");

  ScrollToEnd();
  Click("設定を保存");
  const std::string note = Debug().designSaveNote;
  EXPECT_NE(note.find("an archive holds kuv\\settings\\kuv.kuvsettings, "
                      "kuv\\settings\\config.kuvsettings; "),
            std::string::npos)
      << note;
  EXPECT_EQ(note.find("module"), std::string::npos) << "only the files the archive holds";
  EXPECT_NE(Debug().logPanel.Text().find("Warning:" + note), std::string_view::npos);
  EXPECT_NE(WindowText([this] { Debug().DrawEngineEditor(); }).find(note), std::string::npos);
  // The loose files are written all the same: the next FILEPACK takes them in.
  EXPECT_EQ(std::distance(fs::directory_iterator("kuv/settings"), fs::directory_iterator()), 6);

  // With the archive moved aside (and the game started again), the save says nothing more.
  fs::rename("kuv.bin", "kuv.bin.aside");
  EndArchiveFolders();
  ScrollToEnd();
  Click("設定を保存");
  EXPECT_EQ(Debug().designSaveNote, "");
  EXPECT_EQ(WindowText([this] { Debug().DrawEngineEditor(); }).find("an archive holds"),
            std::string::npos);
}

}  // namespace
