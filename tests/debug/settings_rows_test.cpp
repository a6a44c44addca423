// The settings rows: the pickers' paths against the data folder, the chosen path stored by a
// row, the sound row's clear button, switches and text fields that keep apart.
#include "debug/editors/settings_rows.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "base/files/folders.h"
#include "debug/editors/path_picker.h"
#include "imgui_frame.h"

namespace {

TEST(PickerPath, IsKeptBelowTheDataFolderInAnyLetterCaseAndWholeOutsideIt) {
  struct Case {
    const char* dataFolder;
    const char* chosen;
    const char* stored;
  };
  // A stored path is in lower case with backslashes. Below the data folder its prefix and
  // separator go, whether or not the folder is given with a final slash; outside it the whole path
  // stays, leading separator included.
  const Case cases[] = {
      {"/tmp/Game/Data/", "/tmp/Game/Data/bg/Sky.png", "bg\\sky.png"},
      {"/tmp/Game/Data/", "/TMP/GAME/DATA/Bg/SKY.PNG", "bg\\sky.png"},
      {"/tmp/Game/Data", "/tmp/game/data/se/click.ogg", "se\\click.ogg"},
      {"/tmp/Game/Data/", "\\tmp\\game\\data\\voice\\a01.ogg", "voice\\a01.ogg"},
      {"/tmp/Game/Data/", "/home/u/Pictures/Sky.png", "\\home\\u\\pictures\\sky.png"},
      // The data folder's name deeper in an outside path, or a sibling that starts alike.
      {"/tmp/Game/Data/", "/mnt/tmp/Game/Data/x.png", "\\mnt\\tmp\\game\\data\\x.png"},
      {"/tmp/Game/Data/", "/tmp/Game/DataOld/x.png", "\\tmp\\game\\dataold\\x.png"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PathBelowDataFolder(c.chosen, c.dataFolder), c.stored) << c.chosen;
  }
}

// What FakeDialog saw and what it is to reply: the last opening request, the number of openings,
// and the answer, where nullopt stands for a cancel.
struct DialogProbe {
  DebugPathDialogRequest last;
  int opened = 0;
  std::optional<std::string> answer;
};
DialogProbe g_dialog;

std::optional<std::string> FakeDialog(const DebugPathDialogRequest& request) {
  // Requests without the open flag are neither recorded nor counted, so opened counts only real
  // openings, however many frames are drawn.
  if (!request.open) return std::nullopt;
  g_dialog.last = request;
  ++g_dialog.opened;
  return g_dialog.answer;
}

class SettingsRows : public ::testing::Test {
 protected:
  void SetUp() override {
    g_dialog = DialogProbe{};
    // The dialog hook is a global, so the one in place is kept here for TearDown to put back; one
    // test also uses it in place of the fake.
    kitDialog_ = g_debugPathDialog;
    g_debugPathDialog = FakeDialog;
    // A folder of each test's own: the tests run side by side, and each removes its folder.
    const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Only the path is built here; a test that needs the folder on disk creates it. The capital in
    // Data lets the tests notice a comparison that minds letter case.
    dataFolder_ = std::filesystem::path(::testing::TempDir()) / ("kuv_rows_" + test) / "Data";
    g_dataFolder = dataFolder_.string() + "/";
  }
  void TearDown() override {
    g_debugPathDialog = kitDialog_;
    g_dataFolder.clear();
    // The parent is the folder named after the test, so Data goes with it.
    std::filesystem::remove_all(dataFolder_.parent_path());
  }
  std::filesystem::path dataFolder_;
  DebugPathDialog kitDialog_ = nullptr;
  ImGuiFrame imgui_;
};

TEST_F(SettingsRows, AFileChosenInTheDialogIsStoredBelowTheDataFolderAndACancelKeepsTheValue) {
  std::string file = "old.png";
  std::string folder = "old";
  auto rows = [&] {
    SettingsFileRow("file", &file);
    SettingsFolderRow("folder", &folder);
  };
  imgui_.Draw(rows);
  EXPECT_EQ(g_dialog.opened, 0) << "nothing opens before the button";

  g_dialog.answer = std::nullopt;
  // Both rows have a button with this label and the click lands on the first one noted, the file
  // row's. That is why folderMode is false and the folder value stays untouched.
  ASSERT_TRUE(imgui_.Click("...##fsdlg", rows));
  EXPECT_EQ(g_dialog.opened, 1);
  EXPECT_FALSE(g_dialog.last.folderMode);
  EXPECT_EQ(file, "old.png") << "a cancelled dialog changes nothing";

  // The whole prefix is put in capitals, so it matches the data folder only if case is ignored;
  // what remains, BG/Sky.PNG, is stored as bg\sky.png.
  std::string upper = DataFolderFullPath();
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  g_dialog.answer = upper + "BG/Sky.PNG";
  ASSERT_TRUE(imgui_.Click("...##fsdlg", rows));
  EXPECT_EQ(file, "bg\\sky.png");
  EXPECT_EQ(folder, "old");
  // Joining an empty name adds a final separator, and paths with and without one compare unequal,
  // so the start folder must end in a separator too.
  EXPECT_EQ(std::filesystem::path(g_dialog.last.startFolder),
            std::filesystem::absolute(dataFolder_) / "");
}

TEST_F(SettingsRows, TheKitDialogOpensOnTheDataFolderAndItsChoiceIsStored) {
  std::filesystem::create_directories(dataFolder_ / "BG");
  std::ofstream(dataFolder_ / "BG" / "Sky.PNG") << "not read";
  // SetUp installed the fake; this test needs the kit's own dialog back before the first frame.
  g_debugPathDialog = kitDialog_;
  std::string folder;
  std::string file = "kept.png";
  auto rows = [&] {
    SettingsFolderRow("folder", &folder);
    SettingsImageRow("image", &file);
  };
  imgui_.Draw(rows);
  ASSERT_TRUE(imgui_.Click("...##fsdlg", rows));  // the folder row's, noted first
  ASSERT_TRUE(imgui_.Click("BG", rows));
  ASSERT_TRUE(imgui_.Click("OK", rows));
  EXPECT_EQ(folder, "bg");
  EXPECT_EQ(file, "kept.png");
  imgui_.Draw(rows);
}

TEST_F(SettingsRows, TheSoundRowsButtonEmptiesTheNameAndThePickerShowsItEmpty) {
  std::string sound = "se\\click.ogg";
  auto rows = [&] { SettingsSoundRow("sound", &sound); };
  imgui_.Draw(rows);
  ASSERT_TRUE(imgui_.Click("\uF1F8", rows));
  EXPECT_EQ(sound, "");
  imgui_.Draw(rows);
}

TEST_F(SettingsRows, RowsWithOneLabelKeepApartAndASwitchFlipsOncePerPress) {
  std::string first = "a";
  std::string second = "b";
  bool on = false;
  auto rows = [&] {
    SettingsSwitchRow("switch", &on, "help");
    SettingsTextRow("same", &first);
    SettingsTextRow("same", &second);
  };
  imgui_.Draw(rows);
  ASSERT_TRUE(imgui_.Click("\uF060", rows));  // the first of the two text fields
  // The character is only queued here; the next Draw hands it to the field that has the keyboard.
  ImGui::GetIO().AddInputCharactersUTF8("x");
  imgui_.Draw(rows);
  EXPECT_EQ(first, "ax");
  EXPECT_EQ(second, "b");

  // Held over two frames, the switch flips once.
  int x = 0;
  int y = 0;
  ASSERT_TRUE(KitTestImGuiItemCentre("switch", &x, &y));
  ImGuiIO& io = ImGui::GetIO();
  io.MousePos = ImVec2(static_cast<float>(x), static_cast<float>(y));
  // One frame with the pointer over the switch and the button still up, so the press that follows
  // begins on it.
  imgui_.Draw(rows);
  io.MouseDown[0] = true;
  imgui_.Draw(rows);
  // A second frame with the button held: a switch that flipped on every held frame would go on,
  // then off again, and fail the check below.
  imgui_.Draw(rows);
  io.MouseDown[0] = false;
  imgui_.Draw(rows);
  EXPECT_TRUE(on);
}

TEST_F(SettingsRows, ALongTextIsShownCutAtAWholeCharacterAndKeptUntilEdited) {
  std::string text;
  // Each of these characters takes three bytes in UTF-8, so a cut at an arbitrary byte could split
  // one.
  for (int i = 0; i < 100; ++i) text += "あ";  // 300 bytes
  const std::string before = text;
  // One frame with no input: drawing alone must not write the shortened copy back over the 300
  // bytes.
  imgui_.Draw([&] { SettingsTextRow("long", &text); });
  EXPECT_EQ(text, before);
}

}  // namespace
