/*
 * Pins down how the path helpers split, copy and change the case of path text, and that the
 * current folder is looked up once and then kept. The splitting cases need no files on disk.
 */
#include "base/files/path_utils.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

TEST(PathUtils, SplitsPathsAtEitherSeparator) {
  struct Case {
    const char* path;
    const char* fileName;
    const char* extension;
    const char* folder;
  };
  const Case cases[] = {
      {"a.txt", "a.txt", "txt", ""},
      {"x\\y\\a.txt", "a.txt", "txt", "x\\y\\"},
      {"\\a.txt", "a.txt", "txt", "\\"},
      {"x.y\\a", "a", "", "x.y\\"},
      {"a.b.png", "a.b.png", "b.png", ""},
      {"kuv/bg/a.png", "a.png", "png", "kuv/bg\\"},
      {"x\\\\a", "a", "", "x\\"},
      {"folder\\", "", "", "folder\\"},
      {"背景\\画像.png", "画像.png", "png", "背景\\"},
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(GetFileName(c.path), c.fileName);
    EXPECT_EQ(GetFileExtension(c.path), c.extension);
    EXPECT_EQ(GetFolderName(c.path), c.folder);
    EXPECT_EQ(CopyPath(c.path), c.path);
  }
  // Paths longer than the old 260-byte limit work the same.
  std::string deep(300, 'd');
  EXPECT_EQ(GetFolderName(deep + "\\a.txt"), deep + "\\");
}

TEST(PathUtils, CaseChangesTouchOnlyAsciiLetters) {
  std::string text = "Kuv\\BG_01\\画像.Png";
  StringToLower(text);
  EXPECT_EQ(text, "kuv\\bg_01\\画像.png");
  StringToUpper(text);
  EXPECT_EQ(text, "KUV\\BG_01\\画像.PNG");

  // The four signs are the ASCII neighbours of A, Z, a and z, so a range check off by one would
  // change them.
  char buffer[] = "MiXeD@[`{";
  StringToLower(buffer);
  EXPECT_STREQ(buffer, "mixed@[`{");
  StringToUpper(buffer);
  EXPECT_STREQ(buffer, "MIXED@[`{");
}

TEST(PathUtils, CurrentFolderEndsWithASeparatorAndIsRemembered) {
  std::string folder = GetCurrentFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_TRUE(folder.back() == '\\' || folder.back() == '/');
  std::filesystem::path previous = std::filesystem::current_path();
  // A fresh lookup would now give another folder.
  std::filesystem::current_path(std::filesystem::temp_directory_path());
  EXPECT_EQ(GetCurrentFolder(), folder);
  std::filesystem::current_path(previous);
}

}  // namespace
