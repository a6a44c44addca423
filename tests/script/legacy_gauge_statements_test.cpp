// The single-word vibe button, otokogi meter and life-bar statements on the adventure host: the
// widgets they make and forget, what they change in them and in the game record, and that the
// next statement still runs.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/task.h"
#include "interpreter_fixture.h"
#include "widgets/gauges/adv_add_score.h"
#include "widgets/gauges/adv_otokogi_meter.h"
#include "widgets/gauges/adv_vibe_button.h"
#include "widgets/gauges/life_bar.h"

namespace {

// Each test feeds script lines to the adventure host through Run, then compares the host's widget
// pointers, the widgets' own fields and the game record. Widgets and record live on between the
// Run calls of one test, so a statement acts on whatever the earlier ones left behind. That is why
// the order of the entries in the meter and button tables matters, while the life-bar table loads
// its bar again for every case. Closing a widget empties the host's pointer first; the task itself
// lasts until later frames have moved it off the screen.
class LegacyGaugeStatements : public Interpreter {
 protected:
  // The vibe button and the meter read their settings and characters from the data folder.
  void SetUp() override {
    Interpreter::SetUp();
    const std::filesystem::path data = folder_ / "data";
    std::filesystem::create_directories(data / "updates" / "bar");
    std::ofstream(data / "system.xml") << "<dvs/>\n<otokogi/>\n";
    std::ofstream(data / "updates" / "bar" / "characters.xml") << "<characters/>\n";
    g_dataFolder = data.string() + "/";
    settings_->systemFile = "system.xml";
  }
  void TearDown() override {
    g_dataFolder.clear();
    Interpreter::TearDown();
  }
  // Runs the lines; N is 1 when the statement after them ran in the same frame.
  void Run(const std::string& lines) {
    // N goes back to 0 first, so a 1 left by an earlier Run cannot pass for this one.
    Load("N = 0\n" + lines + "\nN = 1\nEND\n");
    Frame();
  }
  CAdvVibeButton* Button() {
    // The cast is unchecked and relies on this slot holding nothing but the vibe button; an empty
    // slot comes back as null.
    return static_cast<CAdvVibeButton*>(host_->taskSlots[kVibeButtonSlot]);
  }
  // The amount of the newest score popup; 0 without one.
  int64_t LastPopup() {
    int64_t amount = 0;
    // Each match overwrites the amount, so the popup visited last wins. A popup of amount 0 would
    // look the same as no popup.
    WalkTasks([&](Task* task) {
      if (task->kind == kAddScoreKind) amount = static_cast<CAdvAddScore*>(task)->amount;
    });
    return amount;
  }
  // The log without the pictures and sounds the fixture does not have.
  std::string ScriptLog() {
    std::string kept;
    size_t start = 0;
    const std::string& log = Log();
    while (start < log.size()) {
      size_t end = log.find('\n', start);
      // A last line without a line break runs to the end of the log, which also ends the loop.
      end = end == std::string::npos ? log.size() : end + 1;
      const std::string line = log.substr(start, end - start);
      if (line.find("が見つかりません") == std::string::npos) kept += line;
      start = end;
    }
    return kept;
  }
};

TEST_F(LegacyGaugeStatements, TheOtokogiMeterOpensForItsLevelAndHidesUntilOpenedAgain) {
  Run("OTOKOGILEVEL 75");
  CAdvOtokogiMeter* meter = host_->otokogiMeter;
  ASSERT_NE(meter, nullptr);
  EXPECT_EQ(meter->state, 3);
  EXPECT_EQ(meter->level, 0.75f);
  EXPECT_EQ(OtokogiMeterLevel(Record()), 0.75f);
  EXPECT_EQ(Var("N"), 1.0);

  struct Case {
    const char* line;
    int32_t state;
    float level;
  };
  // The cases run in order on one meter: OTOKOGISHOW expects state 5 only because OTOKOGIHIDE left
  // it there. Levels are percentages held between 0 and 2, so 300 gives 2.0, -20 gives 0 and 150
  // gives 1.5.
  const Case cases[] = {
      {"OTOKOGIHIDE", 5, 0.75f},     {"OTOKOGISHOW", 5, 0.75f},  // the meter exists: nothing
                                                                 // changes
      {"OTOKOGIOPEN", 3, 0.75f},     {"OTOKOGILEVEL 300", 3, 2.0f}, {"OTOKOGILEVEL -20", 3, 0.0f},
      {"OTOKOGILEVEL 150", 3, 1.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Run(c.line);
    // The same pointer shows that the statement changed the existing meter and did not make
    // another.
    EXPECT_EQ(host_->otokogiMeter, meter);
    EXPECT_EQ(meter->state, c.state);
    EXPECT_EQ(meter->level, c.level);
    EXPECT_EQ(OtokogiMeterLevel(Record()), c.level);
    EXPECT_EQ(Var("N"), 1.0);
  }

  // OTOKOGICLOSE makes the host forget the meter at once, so the OTOKOGIHIDE after it runs with no
  // meter to act on.
  Run("OTOKOGICLOSE\nOTOKOGIHIDE");
  EXPECT_EQ(host_->otokogiMeter, nullptr);
  Frames(120);  // it slides out
  EXPECT_FALSE(HasTaskOfKind(57));
  // OTOKOGISHOW only makes a meter, which starts appearing.
  Run("OTOKOGISHOW");
  ASSERT_NE(host_->otokogiMeter, nullptr);
  EXPECT_EQ(host_->otokogiMeter->state, 3);
  EXPECT_EQ(ScriptLog(), "");
}

TEST_F(LegacyGaugeStatements, LifeBars) {
  struct Case {
    const char* lines;
    int32_t value;
    int32_t maximum;
    int64_t popup;  // the last popup's amount
  };
  const char* load = "LIFEBAR_LOAD 3, \"bar.png\"\n";
  // A freshly loaded bar has value 0 and maximum 64. LIFEBAR_SETAUTO pops up the change after
  // limiting: 100 towards 500 stops at 300 and shows 200. LIFEBAR_SET limits without a popup,
  // LIFEBAR_SETDIRECT stores even -5, and a lower maximum pulls the value down with it.
  // LIFEBAR_ADD and LIFEBAR_SUB pop up the full amount asked for: 5 plus 2147483647 would pass the
  // int range, yet the value stops at 64 and the popup shows 2147483647.
  const Case cases[] = {
      {"LIFEBAR_SETMAX 3, 300\nLIFEBAR_SET 3, 100\nLIFEBAR_SETAUTO 3, 500", 300, 300, 200},
      {"LIFEBAR_SET 3, 40\nLIFEBAR_SETAUTO 3, -5", 0, 64, -40},
      {"LIFEBAR_SET 3, 40\nLIFEBAR_SETAUTO 3, 40", 40, 64, 0},
      {"LIFEBAR_SUB 3, -20", 20, 64, 20},
      {"LIFEBAR_SET 3, 100", 64, 64, 0},
      {"LIFEBAR_SETDIRECT 3, -5", -5, 64, 0},
      {"LIFEBAR_SET 3, 50\nLIFEBAR_SETMAX 3, 20", 20, 20, 0},
      {"LIFEBAR_SETMAX 3, 20000", 0, 9999, 0},
      // Amounts at the ends of the int range neither wrap nor overflow.
      {"LIFEBAR_SET 3, -5\nLIFEBAR_ADD 3, -2147483647", 0, 64, -2147483647},
      {"LIFEBAR_SET 3, 5\nLIFEBAR_SUB 3, -2147483647", 64, 64, 2147483647},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    // Popups of the previous case would otherwise be found by LastPopup when this case makes none.
    DeleteTasksOfKind(kAddScoreKind);
    Run(load + std::string(c.lines));
    CLifeBar* bar = host_->lifeBars[3];
    ASSERT_NE(bar, nullptr);
    // The bar works directly on its entry in the game record, so there is no second copy to keep
    // in step.
    EXPECT_EQ(bar->record, &Record().lifeBars[3]);
    EXPECT_EQ(+Record().lifeBars[3].value, c.value);
    EXPECT_EQ(+Record().lifeBars[3].maximum, c.maximum);
    EXPECT_EQ(LastPopup(), c.popup);
    EXPECT_EQ(Var("N"), 1.0);
  }
  EXPECT_STREQ(Record().lifeBars[3].imageName, "bar.png");
  EXPECT_EQ(Record().lifeBars[3].present, 1);
  EXPECT_EQ(ScriptLog(), "");
}

TEST_F(LegacyGaugeStatements, LifeBarSettingsAndTheBarsThatAreNotThere) {
  Run("LIFEBAR_LOAD 0, \"a.png\"\nLIFEBAR_POSITION 0, 10, 20\nLIFEBAR_SETLEVEL 0, 150\n"
      "LIFEBAR_LEVELMODE 0, 0\nLIFEBAR_SOUNDMODE 0, 0\nLIFEBAR_OPEN 0");
  // The reference stays good through the reload below, because a bar number keeps its place in the
  // record's array.
  const LifeBarState& state = Record().lifeBars[0];
  EXPECT_EQ(+state.x, 10);
  EXPECT_EQ(+state.y, 20);
  EXPECT_EQ(+state.level, 99);
  // The level, limited from 150 to 99, must reach the figure the widget draws as well as the
  // record.
  EXPECT_EQ(host_->lifeBars[0]->levelFigure.value, 99);
  EXPECT_EQ(state.levelMode, 0);
  EXPECT_EQ(state.soundMode, 0);
  EXPECT_EQ(state.opened, 1);
  Run("LIFEBAR_CLOSE 0");
  EXPECT_EQ(state.hiding, 1);
  Run("LIFEBAR_OPEN 0");
  EXPECT_EQ(state.hiding, 0);

  // Loading again starts the record over.
  Run("LIFEBAR_LOAD 0, \"b.png\"");
  EXPECT_EQ(state.opened, 0);
  EXPECT_EQ(+state.level, 1);
  EXPECT_EQ(+state.x, 0);
  // The second load replaced the first bar's task and did not add one beside it.
  EXPECT_EQ(CountTasksOfKind(56), 1);

  // Bar 16, -1 and a bar never loaded: nothing is written and the next statement runs.
  LifeBarState before[16];
  // Comparing the bytes of all 16 entries catches a stray write to any bar, not just to the
  // numbers used here.
  std::memcpy(before, Record().lifeBars, sizeof before);
  Run("LIFEBAR_SET 16, 5\nLIFEBAR_LOAD 16, \"c.png\"\nLIFEBAR_SETMAX -1, 5\nLIFEBAR_SET 4, 5\n"
      "LIFEBAR_OPEN 4\nLIFEBAR_POSITION 4, 1, 2");
  EXPECT_EQ(std::memcmp(before, Record().lifeBars, sizeof before), 0);
  EXPECT_EQ(Var("N"), 1.0);
  EXPECT_EQ(ScriptLog(), "");

  // A number in place of the file name is reported in the log, unlike the bad bar numbers above.
  Run("LIFEBAR_LOAD 5, 7");
  EXPECT_NE(Log().find("ファイル名の指定がありません"), std::string::npos) << Log();
}

TEST_F(LegacyGaugeStatements, TheVibeButton) {
  // Before DVSOPEN there is no button, and these statements must not create one.
  Run("DVSON\nDVSGOTO 0, \"A\"");
  EXPECT_EQ(Button(), nullptr);
  EXPECT_EQ(Var("N"), 1.0);

  Run("DVSOPEN\nDVSOPEN");
  CAdvVibeButton* button = Button();
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->state, 2);
  EXPECT_EQ(CountTasksOfKind(57), 1);

  struct Case {
    const char* line;
    int32_t state;
    int32_t motion;
  };
  // The motion depends on the state before: DVSHIGH gives 6 after DVSON, stays at 6 when repeated,
  // but gives 13 when coming down from DVSLOW. VIBEMOTION changes the motion and leaves the state
  // alone.
  const Case cases[] = {
      {"DVSENABLE", 4, 4}, {"DVSON", 4, 3},        {"DVSHIGH", 9, 6},  {"DVSHIGH", 9, 6},
      {"DVSMID", 10, 8},   {"DVSLOW", 11, 10},     {"DVSHIGH", 9, 13}, {"DVSDISABLE", 6, 1},
      {"DVSOFF", 4, 4},    {"VIBEMOTION 7", 4, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Run(c.line);
    EXPECT_EQ(button->state, c.state);
    EXPECT_EQ(button->motion, c.motion);
    EXPECT_EQ(Var("N"), 1.0);
  }

  // One label alone does not bring up the choice buttons; they appear once the second is set.
  Run("DVSGOTO 0, \"LEFT\"");
  EXPECT_FALSE(button->choiceButtons);
  Run("DVSGOSUB 1, \"RIGHT\"");
  EXPECT_TRUE(button->choiceButtons);
  EXPECT_EQ(button->gosub, 1);
  EXPECT_STREQ(Record().widgetText893819, "LEFT");
  EXPECT_STREQ(Record().widgetText894075, "RIGHT");
  EXPECT_EQ(Record().vibeButtonFlag, 1);

  // DVSENABLE after the close must not bring the button back.
  Run("DVSCLOSE\nDVSENABLE");
  EXPECT_EQ(Button(), nullptr);
  EXPECT_EQ(Record().widgetText893819[0], 0);
  Frames(60);  // it slides out
  EXPECT_EQ(CountTasksOfKind(57), 0);
  EXPECT_EQ(ScriptLog(), "");
}

TEST_F(LegacyGaugeStatements, ANewGameEndsTheDisplaysTheGaugesAndTheLifeBars) {
  Run("MONEY_OPEN\nMINIMONEY_OPEN\nOTOKOGIOPEN\nDVSOPEN\nLIFEBAR_LOAD 2, \"a.png\"");
  // Money, mini money and the life bar share kind 56; the meter and the vibe button share kind 57.
  EXPECT_EQ(CountTasksOfKind(56), 3);
  EXPECT_EQ(CountTasksOfKind(57), 2);
  // No frame runs after the reset, so the tasks must be gone at once, without the slide out that
  // closing gives them.
  host_->Reset();
  EXPECT_EQ(host_->money, nullptr);
  EXPECT_EQ(host_->miniMoney, nullptr);
  EXPECT_EQ(host_->otokogiMeter, nullptr);
  EXPECT_EQ(host_->lifeBars[2], nullptr);
  EXPECT_EQ(Button(), nullptr);
  EXPECT_EQ(CountTasksOfKind(56), 0);
  EXPECT_EQ(CountTasksOfKind(57), 0);
  EXPECT_EQ(Record().lifeBars[2].present, 0);
  EXPECT_EQ(Record().moneyShown, 0);
}

}  // namespace
