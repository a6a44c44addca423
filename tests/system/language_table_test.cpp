// The language table: labels and descriptions by text id and language, later ids replacing
// earlier ones, and unreadable files logged.
#include "system/text/language_table.h"

#include <gtest/gtest.h>

#include <string>

#include "support/game_globals.h"
#include "support/temp_folder.h"

namespace {

class LanguageTableTest : public ::testing::Test {
 protected:
  // Every call writes the same file name and leaves the result of that load in loaded_, so a test
  // must check loaded_ before loading again.
  LanguageTable Load(const std::string& text) {
    LanguageTable table;
    loaded_ = table.Load(folder_.Write("language.xml", text).c_str());
    return table;
  }

  TempFolder folder_{"language_table"};
  LogCapture log_;
  bool loaded_ = false;
};

TEST_F(LanguageTableTest, ReadsEachLanguageAndTheFirstDescription) {
  const LanguageTable table = Load(R"(<systemconfig><language>
      <text id="save"><jpn>セーブ</jpn><eng>Save</eng><sc>保存</sc><tc>存檔</tc>
        <desc><jpn>説明</jpn><eng>Keeps the game</eng></desc>
        <desc><eng>ignored</eng></desc></text>
      <text id="load"><eng>Load</eng></text>
      <text><eng>no id</eng></text>
      <text id="load"><eng>Load again</eng></text>
    </language></systemconfig>)");
  ASSERT_TRUE(loaded_);
  // Language numbers run jpn 0, eng 1, sc 2, tc 3. A number outside them, an id not in the table
  // or a language the entry lacks gives an empty string.
  const struct {
    const char* id;
    int32_t language;
    const char* label;
    const char* description;
  } cases[] = {
      {"save", 0, "セーブ", "説明"},
      {"save", 1, "Save", "Keeps the game"},
      {"save", 2, "保存", ""},
      {"save", 3, "存檔", ""},
      {"save", 4, "", ""},
      {"save", -1, "", ""},
      {"load", 1, "Load again", ""},  // the later text replaces the earlier
      {"load", 0, "", ""},
      {"absent", 1, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.id) + " " + std::to_string(c.language));
    EXPECT_EQ(table.Label(c.id, c.language), c.label);
    EXPECT_EQ(table.Description(c.id, c.language), c.description);
  }
  // These are save and load: the text without an id is dropped, and the second load takes the
  // place of the first instead of adding an entry.
  EXPECT_EQ(table.size(), 2u);
}

TEST_F(LanguageTableTest, AnUnreadableFileIsLoggedAndLeavesTheTableEmpty) {
  // One text breaks off with its tags still open, the other is empty; the entry x that stands
  // before the break must not stay in the table.
  for (const char* text : {"<dialog><language><text id=\"x\"><eng>X</eng>", ""}) {
    const LanguageTable table = Load(text);
    EXPECT_FALSE(loaded_);
    EXPECT_EQ(table.size(), 0u);
    EXPECT_TRUE(log_.Has("言語ファイルの読み込みに失敗しました"));
  }
  LanguageTable missing;
  EXPECT_FALSE(missing.Load((folder_ / "absent.xml").c_str()));
}

}  // namespace
