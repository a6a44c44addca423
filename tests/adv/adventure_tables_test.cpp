// The six adventure XML tables read into the host, on small files written by each test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "adv/adv_script.h"
#include "adv/window/message_window.h"
#include "app/main_fixture.h"
#include "base/files/xml_load.h"
#include "base/float_to_int.h"
#include "debug/debug_system.h"
#include "display/surface.h"
#include "kit/draw.h"
#include "support/pixels.h"
#include "support/wav_writer.h"

namespace {

// Gives each test an empty data folder, a fresh CAdvScript and a view of the log. A test writes a
// small XML file with Write, passes its path to one of the host's table loaders, then checks the
// host's fields and the logged messages. SetUp points the global data folder and the table folders
// of the settings at the test's own files before it creates the host, and TearDown undoes this in
// reverse order. The last test compiles patterns from the settings instead of reading a file.
class AdventureTablesTest : public MainFixture {
 protected:
  void SetUp() override {
    MainFixture::SetUp();
    data_ = folder_ / "data";
    std::filesystem::create_directories(data_ / "tables");
    // The slash at the end matters: full paths are expected as plain joins, such as g_dataFolder +
    // "fonts/name.ttf".
    g_dataFolder = data_.string() + "/";
    // The folders kuv.xml gives the tables are relative to the data folder.
    for (std::string* folder : {&settings_->gaijiFolder, &settings_->namePlateFolder,
                                &settings_->selectFolder, &settings_->chapterFolder}) {
      *folder = "tables/";
    }
    host_ = std::make_unique<CAdvScript>();
  }
  void TearDown() override {
    // The host goes first, while the data folder and the objects of MainFixture that it may use
    // are still there.
    host_.reset();
    g_dataFolder.clear();
    MainFixture::TearDown();
  }

  // Writes a file below the data folder and gives its full path.
  std::string Write(const std::string& name, const std::string& bytes) {
    // The name must be relative, since an absolute one would replace data_ in the join. Its folder
    // must exist too: a stream creates files, not folders, and SetUp makes just "tables".
    const std::filesystem::path path = data_ / name;
    // The unnamed stream closes at the end of this statement, so the bytes are on disk before a
    // loader opens the path. An existing file is overwritten, which lets a loop of cases reuse one
    // name.
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }

  // The main object's debug system takes the log.
  struct Log {
    // Searches the whole panel text, so part of a message is enough. Without a debug system the
    // answer is false.
    bool Has(const std::string& text) const {
      return g_debugSystem && g_debugSystem->logPanel.Text().find(text) != std::string::npos;
    }
    // Called between cases that expect the same message, so that an earlier case cannot satisfy a
    // later check.
    void Clear() {
      if (g_debugSystem) g_debugSystem->logPanel.Clear();
    }
  };

  std::filesystem::path data_;
  std::unique_ptr<CAdvScript> host_;
  Log log_;
};

// The number in the element's name picks the rule: voice03 fills rules[3].
TEST_F(AdventureTablesTest, VoiceRulesFillOnlyTheirNumbersAndBadPatternsNeverMatch) {
  const std::string path = Write("voice.xml",
                                 "<voice><charactervoice>"
                                 "<voice03><voice keyword='AI_.*' volume='80'/></voice03>"
                                 "<voice05><voice keyword='ka([' volume='50'/></voice05>"
                                 "<voice07><voice volume='40'/></voice07>"
                                 "</charactervoice></voice>");
  ASSERT_TRUE(host_->LoadVoiceTable(path));
  const auto& rules = host_->voiceVolumeRules;
  EXPECT_EQ(rules[3].keyword.Text(), "ai_.*");  // lower-cased as read
  EXPECT_FLOAT_EQ(rules[3].volume, 80.0f);
  // The pattern may match anywhere in the name: "ai_.*" is found from the third character of
  // "v_ai_0001".
  EXPECT_TRUE(rules[3].keyword.Search("v_ai_0001"));
  EXPECT_FALSE(rules[3].keyword.Search("v_ka_0001"));
  // A pattern that does not compile is reported once, when read, and matches nothing.
  EXPECT_TRUE(log_.Has("voice05"));
  EXPECT_FALSE(rules[5].keyword.IsValid());
  // Even the pattern's own text is not found, so a broken pattern does not fall back to a plain
  // text search.
  EXPECT_FALSE(rules[5].keyword.Search("ka(["));
  // No keyword: no rule.
  EXPECT_FALSE(rules[7].keyword.Search("anything"));
  // Rules without an element of their own stay empty, including number 4, which lies between two
  // that the file names.
  for (int i : {0, 4, 29}) EXPECT_TRUE(rules[static_cast<size_t>(i)].keyword.Text().empty());

  // A missing table keeps the rules as they were.
  EXPECT_FALSE(host_->LoadVoiceTable((data_ / "absent.xml").string()));
  EXPECT_TRUE(log_.Has("ボイス情報の読み込みに失敗しました"));
  EXPECT_EQ(rules[3].keyword.Text(), "ai_.*");
}

// Elements before the first target are passed over, so note adds no rule. After it the tag no
// longer matters: other adds one. The last target has no text and adds none, which leaves two
// rules for a read.
TEST_F(AdventureTablesTest, ReplaceRulesAppendInFileOrderFromTheFirstTarget) {
  const std::string path = Write("replace.xml",
                                 "<replace><note text='x' replace='y'/>"
                                 "<target text='A' replace='B'/>"
                                 "<other text='C' replace=''/>"
                                 "<target replace='never'/></replace>");
  ASSERT_TRUE(host_->LoadReplaceTable(path));
  ASSERT_TRUE(host_->LoadReplaceTable(path));  // a second read adds to the list
  ASSERT_EQ(host_->replaceRules.size(), 4u);
  EXPECT_EQ(host_->replaceRules[0].target, "A");
  EXPECT_EQ(host_->replaceRules[0].replacement, "B");
  EXPECT_EQ(host_->replaceRules[1].target, "C");
  EXPECT_EQ(host_->replaceRules[1].replacement, "");
  // Index 2 is where the second read begins, with the same first rule as index 0.
  EXPECT_EQ(host_->replaceRules[2].target, "A");
  // A file that cannot be parsed must leave the four rules already read untouched.
  EXPECT_FALSE(host_->LoadReplaceTable(Write("broken.xml", "<replace><target")));
  EXPECT_EQ(host_->replaceRules.size(), 4u);
}

TEST_F(AdventureTablesTest, GaijiOutsideTheTableIsSkippedAndDataFolderNamesLoadOnce) {
  // The two pictures differ in size, so the widths checked below tell which file was loaded.
  WritePng((data_ / "tables" / "g0.png").string(), 2, 2, KitPixel{255, 0, 0, 255});
  WritePng((data_ / "g1.png").string(), 3, 3, KitPixel{0, 255, 0, 255});
  const std::string path = Write("gaiji.xml",
                                 "<gaiji><file no='0' filename='g0.png'/>"
                                 "<file no='1' filename='/g1.png'/>"
                                 "<file no='25' filename='g0.png'/>"
                                 "<file no='-1' filename='g0.png'/>"
                                 "<file no='3' filename='missing.png'/></gaiji>");
  ASSERT_TRUE(host_->LoadGaijiTable(path));
  ASSERT_NE(host_->gaiji[0], nullptr);
  EXPECT_EQ(host_->gaiji[0]->width, 2);
  // "/g1.png" is a name in the data folder itself: it is found, not looked for twice-prefixed.
  ASSERT_NE(host_->gaiji[1], nullptr);
  EXPECT_EQ(host_->gaiji[1]->width, 3);
  EXPECT_TRUE(log_.Has("外字番号[25]"));
  EXPECT_TRUE(log_.Has("外字番号[-1]"));
  // A picture that is missing leaves an empty surface in its place.
  ASSERT_NE(host_->gaiji[3], nullptr);
  // A graph of -1 marks a surface without a picture. The surface itself exists, unlike the null
  // entries of numbers the table doesn't list.
  EXPECT_EQ(host_->gaiji[3]->graph, -1);
  EXPECT_TRUE(log_.Has("外字[tables/missing.png]が読み込めませんでした"));
  for (size_t n : {2u, 4u, 19u}) EXPECT_EQ(host_->gaiji[n], nullptr);
}

TEST_F(AdventureTablesTest, NamePlatesAndTheNameLayout) {
  // The colours all differ, so a plate default taken from the window can be told from one taken
  // from the table.
  host_->windowTextColours = {GetColor(1, 2, 3), GetColor(4, 5, 6), GetColor(7, 8, 9), 0, 0};
  const std::string path =
      Write("nameplate.xml",
            "<name x='10' y='-20' mark='▼' default='plate.png' textx='3' texty='4' "
            "font='/fonts/name.ttf' align='right' fontname='Name Face'>"
            "<plate name='Ai' file='ai.png' color='#102030' shadowcolor='#000010' face='/f/ai.png' "
            "facex='5' facey='6' logname='AI'/>"
            "<plate name='*' color='#FFFFFF' edgecolor='#000000'/>"
            "<plate name='Ken'/></name>");
  ASSERT_TRUE(host_->LoadNamePlateTable(path));
  ASSERT_EQ(host_->namePlates.size(), 3u);
  const NamePlateEntry& ai = host_->namePlates[0];
  // A plain name gets the settings folder in front and stays relative to the data folder. A name
  // with a leading slash, like the face below, becomes a full path under g_dataFolder.
  EXPECT_EQ(ai.plateFile, "tables/ai.png");
  EXPECT_EQ(ai.colours.colour, GetColor(0x10, 0x20, 0x30));
  // A shadow colour alone switches the shadow on and the edge off.
  EXPECT_EQ(ai.colours.shadow, 1);
  EXPECT_EQ(ai.colours.edge, 0);
  EXPECT_EQ(ai.colours.shadowColour, GetColor(0, 0, 0x10));
  EXPECT_EQ(ai.face, g_dataFolder + "f/ai.png");
  EXPECT_EQ(ai.faceX, 5);
  EXPECT_EQ(ai.faceY, 6);
  EXPECT_EQ(ai.logName, "AI");
  // "*" is an entry and the defaults for speakers without one.
  EXPECT_EQ(host_->namePlates[1].name, "*");
  EXPECT_EQ(host_->defaultPlateColours.colour, GetColor(255, 255, 255));
  // The mirror of the first plate: an edge colour alone switches the edge on and the shadow off.
  EXPECT_EQ(host_->defaultPlateColours.edge, 1);
  EXPECT_EQ(host_->defaultPlateColours.shadow, 0);
  // A plate without a colour takes the defaults as they stand when it is read.
  EXPECT_EQ(host_->namePlates[2].colours.colour, GetColor(255, 255, 255));
  EXPECT_TRUE(host_->namePlates[2].plateFile.empty());

  const NameLayout& layout = host_->nameLayout;
  EXPECT_EQ(layout.boxX, 10);
  EXPECT_EQ(layout.boxY, -20);
  EXPECT_EQ(host_->nameMark, "▼");
  EXPECT_EQ(layout.defaultPlate, "tables/plate.png");
  EXPECT_EQ(layout.textX, 3);
  EXPECT_EQ(layout.textY, 4);
  EXPECT_EQ(layout.fontFile, g_dataFolder + "fonts/name.ttf");  // the data folder once
  EXPECT_EQ(layout.align, 2);
  EXPECT_EQ(layout.fontName, "Name Face");
  EXPECT_EQ(host_->scriptsRunning, 1);

  // An alignment that is none of the three leaves the window's own.
  ASSERT_TRUE(host_->LoadNamePlateTable(Write("odd.xml", "<name align='middle'/>")));
  EXPECT_EQ(host_->nameLayout.align, -1);
  // Each read starts the defaults afresh: the white set by the earlier "*" plate is gone, and the
  // window's first text colour is back.
  EXPECT_EQ(host_->defaultPlateColours.colour, GetColor(1, 2, 3));
}

TEST_F(AdventureTablesTest, TheNameLayoutGoesIntoTheMessageWindow) {
  // A window is made just when the slot is empty, so the test works whether or not the host came
  // with one.
  if (!host_->MessageWindow()) host_->taskSlots[kMessageWindowSlot] = new CAdvText("messagewindow");
  CAdvText& window = *host_->MessageWindow();
  // The load alone must carry the layout into the window; the test makes no other call to pass it
  // on.
  ASSERT_TRUE(host_->LoadNamePlateTable(
      Write("nameplate.xml",
            "<name x='72' y='450' textx='3' texty='9' align='right' fontname='Face'/>")));
  EXPECT_EQ(window.nameBoxX, 72);
  EXPECT_EQ(window.nameBoxY, 450);
  EXPECT_EQ(window.nameTextX, 3);
  EXPECT_EQ(window.nameTextY, 9);
  EXPECT_EQ(window.nameAlign, 2);
  EXPECT_EQ(window.nameText.fontName, "Face");
  // A table read again without an alignment leaves the window's as it is.
  ASSERT_TRUE(host_->LoadNamePlateTable(Write("plain.xml", "<name x='5'/>")));
  EXPECT_EQ(window.nameBoxX, 5);
  EXPECT_EQ(window.nameAlign, 2);
}

TEST_F(AdventureTablesTest, NamePlateTableFailuresStopTheScripts) {
  struct Case {
    const char* what;
    const char* file;  // null: no file at all
    const char* message;
  };
  const Case cases[] = {
      {"no file", nullptr, "ネームプレート情報の読み込みに失敗しました"},
      {"not XML", "<name x='1'", "ネームプレート情報の読み込みに失敗しました"},
      {"no name root", "<plates><plate name='A'/></plates>",
       "初期化中エラー:ネーム情報の読み込みに失敗"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log_.Clear();
    // Scripts running and one stale plate are set up beforehand, so the checks below show that the
    // failed load itself stopped the scripts and emptied the list.
    host_->scriptsRunning = 1;
    host_->namePlates.push_back(NamePlateEntry{});
    const std::string path = c.file ? Write("plates.xml", c.file) : (data_ / "absent.xml").string();
    EXPECT_FALSE(host_->LoadNamePlateTable(path));
    EXPECT_EQ(host_->scriptsRunning, 0);
    EXPECT_TRUE(host_->namePlates.empty());
    EXPECT_TRUE(log_.Has(c.message));
  }
}

TEST_F(AdventureTablesTest, ANamePlateTableRefusedForItsShapeLeavesTheStoryGoingWithoutPlates) {
  std::string plate = "<plate name='A'";
  // The loop includes its upper bound, so it adds one attribute more than the limit. With a limit
  // of 4 it would add a0 to a4, and name makes six.
  for (int i = 0; i <= kMaxXmlAttributes; ++i) plate += " a" + std::to_string(i) + "='1'";
  host_->scriptsRunning = 1;
  host_->namePlates.push_back(NamePlateEntry{});
  // The load reports success here and the scripts keep running, unlike with a missing or malformed
  // file, though the old plates are still dropped and the failure is logged.
  EXPECT_TRUE(host_->LoadNamePlateTable(Write("plates.xml", "<name>" + plate + "/></name>")));
  EXPECT_EQ(host_->scriptsRunning, 1);
  EXPECT_TRUE(host_->namePlates.empty());
  EXPECT_TRUE(log_.Has("XML element with more than"));
  EXPECT_TRUE(log_.Has("ネームプレート情報の読み込みに失敗しました"));
}

TEST_F(AdventureTablesTest, SelectLayoutAndSounds) {
  // One sound lies in the select folder and one in the data folder itself, to match the two ways
  // the table names them. The file for over is never written.
  Write("tables/open.wav", MakeToneWav(480));
  Write("click.wav", MakeToneWav(480));
  const std::string path = Write(
      "select.xml",
      "<select><base file='panel.png' x='1' y='2' topx='300' topy='+40' stepx='0' stepy='60'/>"
      "<text x='7' y='8' size='24' color='#FF8000'/>"
      "<bar file='bar.png' over='/bar_over.png'/>"
      "<sound open='open.wav' click='/click.wav' over='missing.wav'/></select>");
  ASSERT_TRUE(host_->LoadSelectTable(path));
  const ChoiceLayout& layout = host_->choiceLayout;
  EXPECT_EQ(layout.baseImage, "tables/panel.png");
  EXPECT_EQ(layout.baseX, 1);
  EXPECT_EQ(layout.baseY, 2);
  EXPECT_EQ(layout.topX, 300);
  // A leading plus sign is accepted, so '+40' reads as 40.
  EXPECT_EQ(layout.topY, 40);
  EXPECT_EQ(layout.stepY, 60);
  EXPECT_EQ(layout.textSize, 24);
  // For #FF8000 the red FF lands in the low byte, the green 80 above it and the blue 00 on top,
  // giving 0x0080FF.
  EXPECT_EQ(layout.textColour, 0x0080FFu);  // red in the low byte
  EXPECT_EQ(layout.barImage, "tables/bar.png");
  EXPECT_EQ(layout.barOverImage, g_dataFolder + "bar_over.png");
  EXPECT_TRUE(host_->sounds[6].loaded);
  EXPECT_TRUE(host_->sounds[9].loaded);  // a data-folder name, prefixed once
  EXPECT_FALSE(host_->sounds[8].loaded);
  EXPECT_FALSE(host_->sounds[7].loaded);
}

TEST_F(AdventureTablesTest, ANumberPastTheIntRangeIsHeldThereAndLogged) {
  const std::string path =
      Write("select.xml", "<select><base x='99999999999' y='-99999999999' topx='7'/></select>");
  ASSERT_TRUE(host_->LoadSelectTable(path));
  EXPECT_EQ(host_->choiceLayout.baseX, INT32_MAX);
  EXPECT_EQ(host_->choiceLayout.baseY, INT32_MIN);
  EXPECT_EQ(host_->choiceLayout.topX, 7);
  // The message gives the file name without its folder, the element, the attribute as written and
  // the value used in its place.
  EXPECT_TRUE(log_.Has("select.xml: <base x=\"99999999999\"> is out of range; 2147483647 is used"));
  EXPECT_TRUE(log_.Has("select.xml: <base y=\"-99999999999\"> is out of range; -2147483648 is"));
  EXPECT_FALSE(log_.Has("topx"));
}

TEST_F(AdventureTablesTest, ChapterSettings) {
  struct Case {
    const char* xml;
    int32_t x;
    uint8_t sceneDisplay;
    uint32_t textColour;
  };
  // The cases run in order on one host, so an expected value may come from an earlier case. The
  // second still expects x 12 from the first, because without a base nothing is written. The
  // '12abc' there shows that reading stops at the first character that is not part of the number.
  const Case cases[] = {
      {"<chapter><base file='c.png' x='12abc' scenedisplay='1' textcolor='#010203'/></chapter>", 12,
       1, GetColor(1, 2, 3)},
      // Without a base nothing is read; a scene display other than 1 leaves the switch.
      {"<chapter><text x='99'/></chapter>", 12, 1, GetColor(1, 2, 3)},
      {"<chapter><base x='-5' scenedisplay='0'/></chapter>", -5, 1, GetColor(1, 2, 3)},
      // Places are held to the drawing limit, so the caption's slide never overflows.
      {"<chapter><base x='-2147483648' y='-2147483648' textx='2147483647' texty='1e30'/></chapter>",
       -kDrawLimit, 1, GetColor(1, 2, 3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    ASSERT_TRUE(host_->LoadChapterTable(Write("chapter.xml", c.xml)));
    EXPECT_EQ(host_->chapter.x, c.x);
    EXPECT_LE(std::abs(host_->chapter.y), kDrawLimit);
    EXPECT_LE(host_->chapter.textX, kDrawLimit);
    EXPECT_EQ(host_->chapter.sceneDisplay, c.sceneDisplay);
    EXPECT_EQ(host_->chapter.textColour, c.textColour);
  }
  // The first case named c.png, but later bases had no file, and reading such a base empties the
  // image.
  EXPECT_EQ(host_->chapter.image, "");
  EXPECT_FALSE(host_->LoadChapterTable((data_ / "absent.xml").string()));
  EXPECT_TRUE(log_.Has("チャプター情報の読み込みに失敗しました"));
}

TEST_F(AdventureTablesTest, NameDataPatternsCompileOnceAndBadOnesNeverMatch) {
  auto& entries = settings_->messageDesign.nameData;
  entries.resize(7);
  entries[0].name = "^(Ai";    // does not compile
  entries[1].name = "(K)\\1";  // back-references are refused
  entries[2].name = "(a*)*b";  // would backtrack for ages on a long run of "a"
  entries[3].name = "^Ai$";
  entries[4].name = "";
  entries[5].name = "a{99999999999999999999}";  // counts past what the library reads safely
  entries[6].name = "\\33333333333333333333";
  // The entries must be in place before this call, which compiles them and logs a refused one by
  // its index.
  host_->CompileNamePatterns();
  EXPECT_TRUE(log_.Has("nameData 0"));
  EXPECT_TRUE(log_.Has("nameData 1"));
  EXPECT_FALSE(log_.Has("nameData 2"));
  EXPECT_TRUE(log_.Has("nameData 5"));
  EXPECT_TRUE(log_.Has("nameData 6"));
  EXPECT_EQ(host_->FindNameData("Ai"), 3);
  // A refused pattern is not compared as plain text either, so its own wording finds nothing.
  EXPECT_EQ(host_->FindNameData("(Ai"), -1);
  EXPECT_EQ(host_->FindNameData("KK"), -1);
  // With no "b" to end on, a backtracking matcher would try an exponential number of ways to split
  // the 400 letters. The search has to give up quickly for the test to finish.
  EXPECT_EQ(host_->FindNameData(std::string(400, 'a')), -1);
  EXPECT_EQ(host_->FindNameData(std::string(400, 'a') + "b"), 2);
  // An empty regular expression would normally match any text, so entry 4 must be passed over for
  // the result to be -1.
  EXPECT_EQ(host_->FindNameData(""), -1);
}

}  // namespace
