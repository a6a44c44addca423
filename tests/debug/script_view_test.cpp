// The Script View over a script file on disk: the running file and line shown in the editor,
// the scripts' Shift_JIS read and written back byte for byte, a character Shift_JIS cannot hold
// refused, and the game's keys held only while the editor is typed into.
#include "debug/script_view/script_view.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "debug_fixture.h"
#include "io/input.h"
#include "kit/charset.h"

namespace {

// Lines end in CR LF; the last has no line end.
constexpr char kScriptUtf8[] =
    "LABEL START\r\n"
    "＠\r\n"
    "こんにちは、世界。\r\n"
    "\r\n"
    "V = 1 // 注釈\r\n"
    "END";

std::string ShiftJis(const std::string& utf8) {
  std::string bytes;
  EXPECT_TRUE(Utf8ToCp932(utf8, bytes)) << utf8;
  return bytes;
}

class ScriptViewTest : public DebugFixture {
 protected:
  void SetUp() override {
    DebugFixture::SetUp();
    std::filesystem::create_directories(folder_ / "data");
    path_ = (folder_ / "data" / "a.txt").string();
    WriteFile(ShiftJis(kScriptUtf8));
    settings_->systemDesign.scenarioEncodeType = 0;
    main_->currentLineInfo = {path_, 2};
    Debug().scriptViewOpen = true;
    Frames(2);
  }
  void WriteFile(const std::string& bytes) { std::ofstream(path_, std::ios::binary) << bytes; }
  std::string FileBytes() const {
    std::ifstream in(path_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  KitTextEditor& Editor() { return Debug().scriptView->editor; }

  std::string path_;
};

TEST_F(ScriptViewTest, AShiftJisScriptSavesBackByteForByteAndACharacterWithoutAFormIsRefused) {
  ASSERT_TRUE(Drawn("Script View"));
  ASSERT_NE(Debug().scriptView, nullptr);
  EXPECT_EQ(Editor().GetText(), kScriptUtf8);
  EXPECT_EQ(Editor().GetCursorPosition(), (KitTextPosition{2, 0}));

  // Unchanged, the save gives the same bytes; edited, the edit in Shift_JIS and nothing else.
  ChooseMenuItem("ファイル", "保存");
  EXPECT_EQ(FileBytes(), ShiftJis(kScriptUtf8));
  Editor().SetCursorPosition({2, 0});
  Editor().Model().InsertText("「");
  ChooseMenuItem("ファイル", "保存");
  const std::string edited =
      ShiftJis("LABEL START\r\n＠\r\n「こんにちは、世界。\r\n\r\nV = 1 // 注釈\r\nEND");
  EXPECT_EQ(FileBytes(), edited);

  // Hangul has no Shift_JIS form: the file stays as it was and the log says where.
  Editor().SetCursorPosition({4, 0});
  Editor().Model().InsertText("한");
  ChooseMenuItem("ファイル", "保存");
  EXPECT_EQ(FileBytes(), edited);
  const std::string_view log = Debug().logPanel.Text();
  EXPECT_NE(log.find("5 行目の文字 U+D55C"), std::string_view::npos) << log;
  EXPECT_TRUE(Debug().logWindowOpen);
}

TEST_F(ScriptViewTest, UnderUtf8ScriptsTheBytesAreShownAndSavedAsTheyAre) {
  // A Shift_JIS file read as UTF-8 shows replacement characters and is not converted.
  const std::string shiftJis = ShiftJis(kScriptUtf8);
  EXPECT_EQ(ScriptViewTextOfFile("a.txt", shiftJis, 1), shiftJis);
  EXPECT_EQ(ScriptViewTextOfFile("a.txt", kScriptUtf8, 1), kScriptUtf8);

  WriteFile(kScriptUtf8);
  settings_->systemDesign.scenarioEncodeType = 1;
  main_->currentLineInfo = {(folder_ / "data" / "b.txt").string(), 0};
  std::filesystem::copy_file(path_, folder_ / "data" / "b.txt");
  path_ = main_->currentLineInfo.file;
  Frames(1);
  EXPECT_EQ(Editor().GetText(), kScriptUtf8);
  Editor().SetCursorPosition({4, 0});
  Editor().Model().InsertText("한");
  ChooseMenuItem("ファイル", "保存");
  EXPECT_EQ(FileBytes(), "LABEL START\r\n＠\r\nこんにちは、世界。\r\n\r\n한V = 1 // 注釈\r\nEND");
}

TEST_F(ScriptViewTest, TheCursorFollowsTheRunningLineAndTypingHoldsTheGameKeys) {
  // Moved by hand, the cursor stays until the running line changes.
  Editor().SetCursorPosition({0, 3});
  Frames(2);
  EXPECT_EQ(Editor().GetCursorPosition(), (KitTextPosition{0, 3}));
  main_->currentLineInfo.line = 4;
  Frames(1);
  EXPECT_EQ(Editor().GetCursorPosition(), (KitTextPosition{4, 0}));

  // A file that cannot be read leaves the text as it was.
  main_->currentLineInfo = {(folder_ / "data" / "missing.txt").string(), 1};
  Frames(1);
  EXPECT_EQ(Debug().scriptView->shownFile, main_->currentLineInfo.file);
  EXPECT_EQ(Editor().GetText(), kScriptUtf8);

  Click("TextEditor");
  EXPECT_TRUE(main_->input.keysSuspended) << "the editor has the keyboard";
  Type("x");
  EXPECT_NE(Editor().GetText().find('x'), std::string::npos);
  ChooseMenuItem(" ウィンドウ", " スクリプト");
  EXPECT_FALSE(Debug().scriptViewOpen);
  EXPECT_FALSE(main_->input.keysSuspended);
  KitTestSetMousePoint(1270, 710);  // off every window: ImGui holds the input under its own
  Frames(1);
  KitTestKeyDown(kKeyDown);
  Frames(1);
  EXPECT_NE(main_->input.buttons & InputDown, 0u);
  KitTestKeyUp(kKeyDown);
}

}  // namespace
