/*
 * Checks how CDefaultSettings reads kuv.xml and how data paths, character voices and font files
 * are found from it. Read writes a kuv.xml with the required elements and the extra ones a test
 * asks for, then returns the settings made from it. Problems come out in two ways, which the tests
 * tell apart: the log text in g_pendingLogText, and message boxes, which RecordBox collects in
 * g_boxes instead of showing them. Font registration works through g_defaultSettings, so its test
 * must set that pointer before the call.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/log.h"
#include "kit/font.h"
#include "kit/system.h"
#include "settings/default_settings.h"
#include "support/game_globals.h"
#include "support/temp_folder.h"

namespace {

// Outside the fixture because the box handler is a plain function with no object to store into.
std::vector<std::string> g_boxes;

// Stands in for the real message box, so that a test never waits for a click. Only the text is
// kept, and the result is true whatever the box asks.
bool RecordBox(const char* text, const char*, KitMessageBoxIcon, bool, bool*) {
  g_boxes.push_back(text);
  return true;
}

// The three elements without which loading fails; Read puts them into every file it writes.
const char kRequired[] =
    "<title>Title</title><windowtitle>Caption</windowtitle><description>About</description>";

// A game folder in a temporary place, made the current folder for the test.
class EngineConfig : public ::testing::Test {
 protected:
  void SetUp() override {
    // The list outlives each fixture, so boxes from the test before would be counted without this.
    g_boxes.clear();
    SetKitMessageBoxFace(RecordBox);
  }
  void TearDown() override {
    SetKitMessageBoxFace(nullptr);
    // A test may have pointed this at a local settings object, which is gone by now.
    g_defaultSettings = nullptr;
  }
  void Write(const std::string& name, const std::string& bytes) { folder_.Write(name, bytes); }
  // kuv.xml holding the three required elements and `rest`.
  CDefaultSettings Read(const std::string& rest) {
    // Each call overwrites kuv.xml, so a test can read several versions one after another.
    // Settings returned earlier keep the values they were built with.
    Write("kuv.xml", std::string("<?xml version=\"1.0\"?>\n<game>") + kRequired + rest + "</game>");
    return CDefaultSettings("kuv.xml");
  }

  TempFolder folder_{"engine_config", true};
  DataFolders data_{"data"};
  LogCapture log_;
};

TEST_F(EngineConfig, MinimalFileGivesTheDefaults) {
  CDefaultSettings s = Read("");
  EXPECT_TRUE(s.loaded);
  EXPECT_EQ(s.title, "Title");
  EXPECT_EQ(s.windowTitle, "Caption");
  EXPECT_EQ(s.description, "About");
  EXPECT_EQ(s.dataFolderName, "data");
  EXPECT_EQ(s.saveFolder, "\\Marblecrest\\Game\\");
  EXPECT_EQ(s.saveExtension, "tss");
  // These four values hold when there is no screen element at all. One that is present but
  // incomplete gives zeros instead, as ValuesReadFromTheFile shows.
  EXPECT_EQ(s.screenWidth, 800);
  EXPECT_EQ(s.screenHeight, 600);
  EXPECT_EQ(s.screenBpp, 32);
  EXPECT_EQ(s.frameRate, 60);
  EXPECT_EQ(s.scriptFile, "scripts\\scripts.xml");
  EXPECT_EQ(s.scriptFolder, "scripts\\");
  EXPECT_EQ(s.replaceFile, "kuv\\system\\jp\\replace.xml");
  EXPECT_EQ(s.voiceFolder, "kuv\\system\\");
  EXPECT_EQ(s.galleryFolder, "system\\gallery\\");
  EXPECT_EQ(s.systemFile, "");
  EXPECT_EQ(s.bgmFolder, "");
  EXPECT_FALSE(s.debugMode);
  EXPECT_EQ(s.version, 0);
  EXPECT_TRUE(s.fontFiles.empty());
  // The missing data folder, save element and backlog setting are logged; the missing script
  // setting and screen show a box as well.
  for (const char* logged :
       {"データフォルダ", "セーブ名", "設定ファイル名", "スクリプト設定", "画面解像度"}) {
    EXPECT_NE(g_pendingLogText.find(logged), std::string::npos) << logged;
  }
  // One box for the script setting and one for the screen; the other three problems are only
  // logged, and loading still succeeds.
  EXPECT_EQ(g_boxes.size(), 2u);
}

TEST_F(EngineConfig, MissingRequiredTextOrFileFails) {
  struct Case {
    const char* xml;
    const char* logged;
  };
  // A missing window title is logged with the same words as a missing title. In the fourth case
  // the title holds text, but an element comes before it, and that counts as missing too. The last
  // text breaks off inside a tag and is reported as a file that could not be read.
  const Case cases[] = {
      {"<game><windowtitle>w</windowtitle><description>d</description></game>", "ゲームタイトル"},
      {"<game><title>t</title><description>d</description></game>", "ゲームタイトル"},
      {"<game><title>t</title><windowtitle>w</windowtitle></game>", "ゲームの説明"},
      {"<game><title><b/>t</title><windowtitle>w</windowtitle><description>d</description></game>",
       "ゲームタイトル"},
      {"<other><title>t</title></other>", "ゲームタイトル"},
      {"<game><title>t</title", "kuv.xml 読み込みに失敗しました"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    g_pendingLogText.clear();
    Write("kuv.xml", c.xml);
    CDefaultSettings s("kuv.xml");
    EXPECT_FALSE(s.loaded);
    EXPECT_NE(g_pendingLogText.find(c.logged), std::string::npos) << g_pendingLogText;
  }
  std::filesystem::remove("kuv.xml");
  CDefaultSettings missing("kuv.xml");
  EXPECT_FALSE(missing.loaded);
}

TEST_F(EngineConfig, ValuesReadFromTheFile) {
  CDefaultSettings s = Read(
      "<datafolder>game</datafolder><save folder=\"\\Studio\\Run\\\" extension=\"sav\"/>"
      "<setting><system file=\"sys.xml\"/><menu file=\"kuv/menu/menu.xml\"/>"
      "<script file=\"scripts.xml\"/><voice file=\"kuv\\v\\voice.xml\"/><backlog/>"
      "<font>a.ttf</font><font>b.otf</font><other>c.ttf</other><font/></setting>"
      "<screen width=\"1280\"/>"
      "<network><updateinformation>http://h/v</updateinformation>"
      "<updatefile>http://h/u</updatefile></network>");
  EXPECT_EQ(s.dataFolderName, "game");
  EXPECT_EQ(s.saveFolder, "\\Studio\\Run\\");
  EXPECT_EQ(s.saveExtension, "sav");
  EXPECT_EQ(s.systemFile, "sys.xml");
  EXPECT_EQ(s.menuFile, "kuv/menu/menu.xml");
  // The folder is what precedes the last separator, of either kind, with a backslash put after it:
  // kuv/menu/menu.xml gives kuv/menu\. Slashes further in stay as written.
  EXPECT_EQ(s.GetMenuFolder(), "kuv/menu\\");
  EXPECT_EQ(s.scriptFolder, "");  // no folder part: names inside resolve to themselves
  EXPECT_EQ(s.voiceFolder, "kuv\\v\\");
  EXPECT_EQ(s.backlogFile, "");
  // The name of the element does not decide: the text of `other` is taken as a font file as well.
  // The empty font element adds no entry.
  EXPECT_EQ(s.fontFiles, (std::vector<std::string>{"a.ttf", "b.otf", "c.ttf"}));
  EXPECT_EQ(s.screenWidth, 1280);
  // The screen element is there, so each attribute it lacks becomes 0 and not the default of 600,
  // 32 or 60.
  EXPECT_EQ(s.screenHeight, 0);
  EXPECT_EQ(s.screenBpp, 0);
  EXPECT_EQ(s.frameRate, 0);
  EXPECT_EQ(s.updateInformationUrl, "http://h/v");
  EXPECT_EQ(s.updateFileUrl, "http://h/u");
  EXPECT_TRUE(g_boxes.empty());
  // A backlog element without a file attribute is logged just like a missing one.
  EXPECT_NE(g_pendingLogText.find("設定ファイル名"), std::string::npos);
}

// The version is a count of hundredths, shown with two decimals: 105 gives 1.05. Reading stops at
// the first character that is not part of a number, so 1.5 is 1 and shows as 0.01, and v2 is 0.
// The caption gets its suffix whenever the element is present, even for 0. A number too large ends
// at the int maximum. Debug mode is on only when the leading integer is exactly 1, so 01 and 1x
// count and 2 does not.
TEST_F(EngineConfig, VersionAndDebugTakeTheLeadingInteger) {
  struct Case {
    const char* element;
    int version;
    const char* caption;
    bool debug;
  };
  const Case cases[] = {
      {"<version>105</version>", 105, "Caption version 1.05", false},
      {"<version>1.5</version>", 1, "Caption version 0.01", false},
      {"<version>v2</version>", 0, "Caption version 0.00", false},
      {"<version>-250</version>", -250, "Caption version -2.50", false},
      {"<version>99999999999999999999999</version>", 2147483647, "Caption version 21474836.47",
       false},
      {"<debug>1</debug>", 0, "Caption", true},
      {"<debug>1x</debug>", 0, "Caption", true},
      {"<debug>01</debug>", 0, "Caption", true},
      {"<debug>2</debug>", 0, "Caption", false},
      {"<debug>true</debug>", 0, "Caption", false},
      {"<debug></debug>", 0, "Caption", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.element);
    CDefaultSettings s = Read(c.element);
    EXPECT_EQ(s.version, c.version);
    EXPECT_EQ(s.windowTitle, c.caption);
    EXPECT_EQ(s.debugMode, c.debug);
  }
}

TEST_F(EngineConfig, ResolveDataPathJoinsWithTheFolderOrTheDataFolder) {
  struct Case {
    const char* name;
    const char* folder;
    const char* expected;
  };
  // A leading slash or backslash means the data folder, and that first separator comes out as a
  // backslash; the ones behind it are kept. Other names are appended to the given folder as they
  // stand. An empty or null name gives an empty path and not the bare folder.
  const Case cases[] = {
      {"a.png", "kuv\\menu\\", "kuv\\menu\\a.png"},
      {"sub/a.png", "kuv\\menu\\", "kuv\\menu\\sub/a.png"},
      {"\\img\\a.png", "kuv\\menu\\", "data\\img\\a.png"},
      {"/img/a.png", "kuv\\menu\\", "data\\img/a.png"},
      {"a.png", "", "a.png"},
      {"", "kuv\\menu\\", ""},
      {nullptr, "kuv\\menu\\", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name ? c.name : "(null)");
    EXPECT_EQ(ResolveDataPath(c.name, c.folder), c.expected);
  }
}

TEST_F(EngineConfig, CharacterVoicesTakeTheTestFiles) {
  CDefaultSettings s = Read("<setting><voice file=\"kuv\\system\\voice.xml\"/></setting>");
  // The voice file is named without the data folder in kuv.xml but lies inside it, hence the data/
  // in front. The digits in each element's name give the index of the voice.
  Write("data/kuv/system/voice.xml",
        "<voice><charactervoice>"
        "<voice00><rule/><voice testfile=\"v00.ogg\" other=\"x\"/></voice00>"
        "<voice07><voice testfile=\"\\sound\\v07.ogg\"/></voice07>"
        "<voice29><voice/></voice29>"
        "<voice30><voice testfile=\"never.ogg\"/></voice30>"
        "</charactervoice></voice>");
  s.LoadCharacterVoices();
  // Test files follow the rules of ResolveDataPath: v00.ogg is joined to the folder of voice.xml,
  // while the leading backslash of voice 7 leads to the data folder.
  EXPECT_EQ(s.characterVoices[0].testFile, "kuv\\system\\v00.ogg");
  EXPECT_EQ(s.characterVoices[7].testFile, "data\\sound\\v07.ogg");
  EXPECT_EQ(s.characterVoices[29].testFile, "");
  EXPECT_EQ(s.characterVoices[1].testFile, "");

  g_pendingLogText.clear();
  CDefaultSettings none = Read("<setting><voice file=\"kuv\\missing.xml\"/></setting>");
  // Without the voice file the call logs the failure and leaves all test files empty.
  none.LoadCharacterVoices();
  for (const CharacterVoiceSetting& voice : none.characterVoices) EXPECT_EQ(voice.testFile, "");
  EXPECT_NE(g_pendingLogText.find("ボイス設定ファイルの読み込みに失敗しました "),
            std::string::npos);
}

TEST_F(EngineConfig, FontFilesAreRegisteredFromTheDataFolder) {
  CDefaultSettings s = Read(
      "<setting><font>fonts\\one.ttf</font><font>missing.ttf</font>"
      "<font>fonts\\two.ttf</font></setting>");
  Write("data/fonts/one.ttf", "ONE");
  // The length is given because the content has a zero byte inside; without it the string would
  // end after the T.
  Write("data/fonts/two.ttf", std::string("T\0O", 3));
  g_defaultSettings = &s;
  // Measured first because the list of registered fonts belongs to the process and may already
  // hold fonts from elsewhere.
  size_t before = GetRegisteredFontFiles().size();
  RegisterSettingFonts();
  const auto& files = GetRegisteredFontFiles();
  // Two more, not three: the missing font is logged and skipped, and the one listed after it is
  // still registered. The order of the settings is kept.
  ASSERT_EQ(files.size(), before + 2);
  EXPECT_EQ(std::string(files[before].begin(), files[before].end()), "ONE");
  EXPECT_EQ(std::string(files[before + 1].begin(), files[before + 1].end()),
            std::string("T\0O", 3));
  EXPECT_NE(g_pendingLogText.find("missing.ttf"), std::string::npos);
}

}  // namespace
