// The file dialog over a temporary tree: the listing, the start folder, and the dialog clicked
// through, which yields a file once, a folder in folder mode, and nothing on cancel.
#include "kit/imgui_addons/file_dialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "imgui_addons_fixture.h"
#include "support/temp_folder.h"

namespace {

class FileDialogTest : public ImGuiAddonFixture {
 protected:
  void SetUp() override {
    ImGuiAddonFixture::SetUp();
    tree.Write("a.png", "png");
    tree.Write("b.txt", "text");
    tree.Write(".hidden", "x");
    tree.Write("sub/c.PNG", "png");
    std::filesystem::create_directories(tree.Path() / "Zed");
    root = tree.Path().string();
  }

  std::vector<std::string> Names(const KitFileBrowser& browser) {
    std::vector<std::string> names;
    for (const KitFileEntry& e : browser.Entries()) names.push_back(e.name + (e.folder ? "/" : ""));
    return names;
  }

  // Draws the dialog for one frame and counts what it yields.
  std::function<void()> Ui(KitFileDialog& dialog, const KitFileDialogOptions& options) {
    return [this, &dialog, options] {
      std::string path;
      if (dialog.Show(openNow, options, &path)) yielded.push_back(path);
      openNow = false;
    };
  }

  TempFolder tree{"file_dialog"};
  std::string root;
  bool openNow = false;
  std::vector<std::string> yielded;
};

TEST_F(FileDialogTest, ListsFoldersFirstThenFilesByNameAndFilters) {
  const struct {
    bool folderMode;
    const char* filter;
    std::vector<std::string> names;
  } cases[] = {
      {false, "", {"sub/", "Zed/", "a.png", "b.txt"}},
      {false, ".png, TXT", {"sub/", "Zed/", "a.png", "b.txt"}},
      {false, ".PNG", {"sub/", "Zed/", "a.png"}},
      {true, ".png", {"sub/", "Zed/"}},
  };
  for (const auto& c : cases) {
    KitFileBrowser browser;
    browser.SetFolderMode(c.folderMode);
    browser.SetFilter(c.filter);
    ASSERT_TRUE(browser.Open(root));
    EXPECT_EQ(Names(browser), c.names) << c.filter;
  }
  KitFileBrowser browser;
  // A start folder that is gone opens the nearest folder that exists.
  ASSERT_TRUE(browser.Open(root + "/missing/deeper"));
  EXPECT_EQ(browser.CurrentFolder(), root);
  ASSERT_TRUE(browser.Enter("sub"));
  EXPECT_EQ(Names(browser), std::vector<std::string>{"c.PNG"});
  EXPECT_FALSE(browser.Enter("nothing"));
  EXPECT_TRUE(browser.Up());
  EXPECT_EQ(browser.CurrentFolder(), root);
  EXPECT_EQ(KitFileKindOf("C.PNG"), kFileKindImage);
  EXPECT_EQ(KitFileKindOf("noext"), kFileKindOther);
}

TEST_F(FileDialogTest, YieldsTheChosenFileOnceThenCloses) {
  KitFileDialog dialog;
  KitFileDialogOptions options;
  options.startFolder = root;
  const auto ui = Ui(dialog, options);
  openNow = true;
  Frame(ui);
  ASSERT_TRUE(Click("a.png", ui));
  EXPECT_TRUE(yielded.empty());
  ASSERT_TRUE(Click("OK", ui));
  for (int i = 0; i < 5; ++i) Frame(ui);
  EXPECT_EQ(yielded, std::vector<std::string>{root + "/a.png"});
  EXPECT_FALSE(dialog.IsOpen());

  // A double click goes into a folder, and on a file confirms it.
  yielded.clear();
  openNow = true;
  Frame(ui);
  ASSERT_TRUE(Click("sub", ui, true));
  Frame(ui);
  // Past ImGui's double-click time, so the next click starts afresh.
  for (int i = 0; i < 30; ++i) Frame(ui);
  ASSERT_TRUE(Click("c.PNG", ui, true));
  for (int i = 0; i < 5; ++i) Frame(ui);
  EXPECT_EQ(yielded, std::vector<std::string>{root + "/sub/c.PNG"});
}

TEST_F(FileDialogTest, FolderModeYieldsAFolderAndCancelYieldsNothing) {
  KitFileDialog dialog;
  KitFileDialogOptions options;
  options.folderMode = true;
  options.startFolder = root;
  const auto ui = Ui(dialog, options);
  openNow = true;
  Frame(ui);
  EXPECT_FALSE(KitTestImGuiItemRect("a.png", nullptr));  // files are not offered
  ASSERT_TRUE(Click("Zed", ui));
  ASSERT_TRUE(Click("OK", ui));
  // Nothing chosen: the folder being shown.
  openNow = true;
  Frame(ui);
  ASSERT_TRUE(Click("OK", ui));
  EXPECT_EQ(yielded, (std::vector<std::string>{root + "/Zed", root}));

  yielded.clear();
  openNow = true;
  Frame(ui);
  ASSERT_TRUE(Click("sub", ui));
  ASSERT_TRUE(Click("Cancel", ui));
  for (int i = 0; i < 5; ++i) Frame(ui);
  EXPECT_TRUE(yielded.empty());
  EXPECT_FALSE(dialog.IsOpen());
}

}  // namespace
