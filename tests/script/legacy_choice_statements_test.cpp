// The single-word choice statements run by the main object's frames over a host that shows real
// choice buttons: two 200 x 40 bars on the 320 x 240 screen, the first at y 76, the second at
// y 120; the choice table, the clicks into the picture and the name replacements.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "adv/adv_script.h"
#include "base/task.h"
#include "interpreter_fixture.h"
#include "io/button_set.h"
#include "kit/testing.h"
#include "settings/save/choice_table.h"
#include "support/game_globals.h"
#include "support/pixels.h"
#include "support/temp_folder.h"
#include "widgets/click/icon_select.h"

namespace {

class LegacyChoiceStatements : public Interpreter {
 protected:
  void SetUp() override {
    Interpreter::SetUp();
    std::filesystem::create_directories(game_.Path() / "data/select");
    WritePng(game_ / "data/select/bar.png", 200, 40, KitPixel{40, 40, 40, 255});
    WritePng(game_ / "data/square.png", 100, 100, KitPixel{10, 20, 30, 255});
    WritePng(game_ / "data/map.png", 100, 100, KitPixel{37, 0, 0, 255});
    // The layout comes from a select table, as at start-up: the choice position starts at its
    // top with nothing else setting it.
    settings_->selectFolder = "select\\";
    const std::string table =
        game_.Write("data/select/select.xml",
                    "<select><base x='60' y='120' topx='5' topy='11' stepx='0' stepy='30'/>"
                    "<text x='7' y='9' size='24' color='#FFFFFF'/><bar file='bar.png'/></select>");
    ASSERT_TRUE(host_->LoadSelectTable(table));
  }
  void TearDown() override {
    ShutdownTaskSystem();
    Interpreter::TearDown();
  }

  // Runs the lines for a frame; N is 1 when the statement after them ran.
  void Run(const std::string& lines) {
    host_->scriptsRunning = 1;
    Load("N = 0\n" + lines + "\nN = 1\nEND\n");
    Frame();
  }
  CSpriteButtonCtrl* Choice() const { return host_->choiceButtons; }
  // A left click at the point: pressed for a frame, let go, and a frame for what follows.
  void ClickAt(int x, int y) {
    KitTestSetMousePoint(x, y);
    KitTestSetMouseButtons(1);
    Frame();
    KitTestSetMouseButtons(0);
    Frames(2);
  }

  TempFolder game_{"legacy_choice_statements", true};
  DataFolders folders_{"data"};
};

TEST_F(LegacyChoiceStatements, AClickOnLeaveGivesOneAndTheNextChoiceStartsAtTheTop) {
  Run("SELECT V, \"Stay\", \"Leave\"");
  ASSERT_NE(Choice(), nullptr);
  // The first choice of the run is placed from the table's top, a step apart.
  EXPECT_EQ(int32_t{Record().scriptButtons[0].x}, 5);
  EXPECT_EQ(int32_t{Record().scriptButtons[0].y}, 11);
  EXPECT_EQ(int32_t{Record().scriptButtons[1].y}, 41);
  EXPECT_EQ(host_->GetChoiceCount(), 2);
  EXPECT_EQ(GetChoiceText1(1), "Leave");
  EXPECT_EQ(Var("N"), 0.0);
  // The choice holds the input a moment after it opens; the thread waits meanwhile.
  Frames(20);
  EXPECT_EQ(Var("N"), 0.0);
  ClickAt(160, 140);
  EXPECT_EQ(Var("V"), 1.0);
  EXPECT_EQ(Var("N"), 1.0);
  EXPECT_EQ(Choice(), nullptr);
  EXPECT_EQ(host_->GetChoiceCount(), 0);

  // The second choice's texts are placed from the layout's top again, a step apart.
  Run("SELECT W, \"Up\", \"Down\"");
  ASSERT_NE(Choice(), nullptr);
  EXPECT_EQ(int32_t{Record().scriptButtons[0].x}, 5);
  EXPECT_EQ(int32_t{Record().scriptButtons[0].y}, 11);
  EXPECT_EQ(int32_t{Record().scriptButtons[1].y}, 41);
  EXPECT_EQ(Log().find("Error"), std::string::npos) << Log();
}

TEST_F(LegacyChoiceStatements, TextsPastTheTableAreDropped) {
  std::string line = "SELECT V";
  for (int i = 0; i < 205; ++i) line += ", \"t" + std::to_string(i) + "\"";
  Run(line);
  EXPECT_EQ(host_->GetChoiceCount(), 200);
  EXPECT_EQ(GetChoiceText1(199), "t199");
  EXPECT_EQ(Log().find("Error"), std::string::npos) << Log();
}

// A wait without a button set, or over an empty table, leaves no stale value that would read as
// a pick; the polls give -1 until a pick is made.
TEST_F(LegacyChoiceStatements, WaitsAndPollsWithoutAPickGiveMinusOne) {
  struct Case {
    const char* lines;
    const char* variable;
  };
  const Case cases[] = {
      {"V = 5\nBUTTONSELECT V", "V"},
      {"V = 5\nGETSELECT V", "V"},
      {"V = 5\nGETBUTTONSELECT V", "V"},
      {"V = 5\nGETBUTTONREALTIME V", "V"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    Run(c.lines);
    EXPECT_EQ(Var(c.variable), -1.0);
    EXPECT_EQ(Var("N"), 1.0);
    EXPECT_EQ(Choice(), nullptr);
  }

  // While a choice is open the poll reads its pick as it stands.
  Run("SELECT V, \"Stay\", \"Leave\"");
  ASSERT_NE(Choice(), nullptr);
  Run("R = 5\nGETBUTTONREALTIME R");
  EXPECT_EQ(Var("R"), -1.0);
  Choice()->result = 1;
  Run("GETBUTTONREALTIME R\nGETBUTTONSELECT S");
  EXPECT_EQ(Var("R"), 1.0);
  EXPECT_EQ(Var("S"), 1.0);
  EXPECT_EQ(Log().find("Error"), std::string::npos) << Log();
}

TEST_F(LegacyChoiceStatements, AddersWriteTheirEntriesAndRefuseIdsOutsideTheTable) {
  Run("ADDTEXTSELECT 3, \"Go\", \"go\"\n"
      "ADDTEXTSELECT 4, \"Stay\"\n"
      "ADDDISABLEBUTTON 5, 10, 20, \"off.png\"\n"
      "ADDDIVBUTTON 6, 30, 40, 3, \"cells.png\"\n"
      "ADDBUTTONTITLE 6, 1, 2, \"Title\"\n"
      "ADDBUTTONMARK 6, 3, 4, \"mark.png\"\n"
      "SETBUTTONPOSITION 5, 70, 80\n"
      "GETBUTTONPOSITION 5, PX, PY\n"
      "GETBUTTONPOSITION 250, QX, QY");
  const ScriptButtonEntry* entries = Record().scriptButtons;
  // With a second text the fixed place of the layout, without one the choice position, which
  // both move a step.
  EXPECT_EQ(int32_t{entries[3].kind}, 1);
  EXPECT_EQ(int32_t{entries[3].state}, 6);
  EXPECT_EQ(int32_t{entries[3].x}, 67);
  EXPECT_EQ(int32_t{entries[3].y}, 129);
  EXPECT_STREQ(entries[3].text2, "go");
  EXPECT_EQ(int32_t{entries[4].x}, 5);
  EXPECT_EQ(int32_t{entries[4].y}, 41);
  EXPECT_EQ(int32_t{Record().choiceY}, 71);
  EXPECT_EQ(int32_t{entries[5].kind}, 2);
  EXPECT_EQ(int32_t{entries[5].state}, 7);
  EXPECT_STREQ(entries[5].text1, "off.png");
  EXPECT_EQ(int32_t{entries[6].kind}, 3);
  EXPECT_EQ(int32_t{entries[6].divisionCount}, 3);
  EXPECT_STREQ(entries[6].text3, "Title");
  EXPECT_EQ(int32_t{entries[6].text5X}, 3);
  EXPECT_STREQ(entries[6].text5, "mark.png");
  EXPECT_EQ(Var("PX"), 70.0);
  EXPECT_EQ(Var("PY"), 80.0);
  EXPECT_EQ(Var("QX"), 0.0);
  EXPECT_EQ(Var("N"), 1.0);
  EXPECT_EQ(Log(), "");

  for (const char* line : {"ADDTEXTSELECT 200, \"x\"", "ADDDISABLEBUTTON -1, 0, 0, \"x.png\"",
                           "SETBUTTONPOSITION 200, 1, 1"}) {
    SCOPED_TRACE(line);
    g_pendingLogText.clear();
    ClearScriptButtons(Record());
    Run(line);
    EXPECT_NE(Log().find("ボタンIDにその値は指定できません"), std::string::npos);
    EXPECT_EQ(CountChoiceEntries(Record()), 0);
  }
}

TEST_F(LegacyChoiceStatements, AClickReportsTheTopmostLayerAndTheMapRegion) {
  struct Case {
    const char* line;
    int layer;
    int colour;
  };
  const Case cases[] = {
      {"SELECT_MOUSECLICK", 9, 0},
      {"SELECT_MOUSECLICK \"map.png\", 10, 10", 9, 37},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Layers 5 and 9 both cover the point; slot 0 is never reported.
    for (int32_t slot : {0, 5, 9}) {
      host_->ReleaseLayer(slot);
      ASSERT_TRUE(host_->CreateLayerFromSubImage(slot, 0, 0, "square.png"));
    }
    Run(c.line);
    Frames(2);
    EXPECT_EQ(Var("N"), 0.0);
    ClickAt(20, 30);
    EXPECT_EQ(Var("N"), 1.0);
    EXPECT_EQ(Var("_X"), 20.0);
    EXPECT_EQ(Var("_Y"), 30.0);
    EXPECT_EQ(Var("_LAYER"), c.layer);
    EXPECT_EQ(Var("_COLOR"), c.colour);
    EXPECT_EQ(host_->ClickMap(), nullptr);
  }
  EXPECT_EQ(Log(), "");
}

TEST_F(LegacyChoiceStatements, IconsAreRecordedAndAPickedIconEndsTheClickWait) {
  Run("SELECT_ICON_ADD 3, \"icon.png\", \"tip\"\nSELECT_ICON_ADD 16, \"x.png\", \"y\"");
  ASSERT_NE(host_->IconSelect(), nullptr);
  const IconSelectEntry& entry = Record().iconSelect[3];
  EXPECT_EQ(entry.inUse, 1);
  EXPECT_STREQ(entry.image, "icon.png");
  EXPECT_STREQ(entry.text, "tip");
  EXPECT_NE(Log().find("アイコン格納番号が範囲外です"), std::string::npos);
  EXPECT_EQ(Var("N"), 1.0);

  Run("SELECT_MOUSECLICK");
  Frame();
  EXPECT_EQ(Var("N"), 0.0);
  host_->IconSelect()->selected = 3;
  Frame();
  EXPECT_EQ(Var("N"), 1.0);
  EXPECT_EQ(Var("_SELECT"), 3.0);

  Run("SELECT_ICON_INIT");
  EXPECT_EQ(Record().iconSelect[3].inUse, 0);
  EXPECT_EQ(host_->IconSelect()->GetSelected(), -1);
}

TEST_F(LegacyChoiceStatements, NameReplacementsFillTenSlotsAndRemoveByTarget) {
  std::string lines;
  for (int i = 0; i < 11; ++i) {
    lines += "SETREPLACETEXT \"n" + std::to_string(i) + "\", \"t" + std::to_string(i) + "\"\n";
  }
  Run(lines + "REMOVEREPLACETEXT \"n2\"");
  const NameReplacementEntry* slots = Record().nameReplacements;
  EXPECT_STREQ(slots[0].name, "n0");
  EXPECT_STREQ(slots[1].replacement, "t1");
  EXPECT_EQ(slots[2].name[0], 0);
  EXPECT_STREQ(slots[9].name, "n9");
  for (int i = 0; i < 10; ++i) EXPECT_STRNE(slots[i].name, "n10");
  EXPECT_EQ(Var("N"), 1.0);

  // A freed slot takes the next pair; a target that is not a string is reported.
  g_pendingLogText.clear();
  Run("REPLACE_SET \"m\", \"x\"\nREPLACE_CLEAR 5");
  EXPECT_STREQ(slots[2].name, "m");
  EXPECT_NE(Log().find("置き換え文字列の指定がありません"), std::string::npos);
}

}  // namespace
