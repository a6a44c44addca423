// The label pass: label and macro lines, the scene slots, the debug collections, the progress
// screen's pace and the closing window.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "interpreter_fixture.h"
#include "kit/system.h"
#include "kit/testing.h"

namespace {

// What the pass asked of the main object, through the script links.
struct MainProbe {
  bool debugMode = false;
  int closeAtMessage = 0;  // the message check that reports the window closing; 0 never
  int messages = 0;
  int draws = 0;
  // Stays -1 as long as the pass has not set a phase, which is how the tests see that no progress
  // screen was started.
  int32_t phase = -1;
  // Draws since the phase was last set, unlike draws, which counts them over the whole pass.
  int32_t counter = 0;
  std::vector<std::pair<std::string, uint32_t>> labelNames;
  std::vector<ScriptLabelEntry> sceneMarkers;
};
MainProbe g_probe;

// The lambdas capture nothing and reach the probe through the global, so a test may assign a new
// MainProbe between passes without linking again.
void LinkProbe() {
  g_scriptMain.isDebugMode = [] { return g_probe.debugMode; };
  // The count is raised before the comparison, so it is at least 1 and a closeAtMessage of 0
  // cannot match. The closing is reported by one check only.
  g_scriptMain.processMessage = [] { return ++g_probe.messages == g_probe.closeAtMessage ? 1 : 0; };
  g_scriptMain.setProgressPhase = [](int32_t phase) {
    g_probe.phase = phase;
    g_probe.counter = 0;
  };
  g_scriptMain.drawProgress = [](float) {
    ++g_probe.draws;
    // Returns the step within the phase, starting again at 1 after each setProgressPhase.
    return ++g_probe.counter;
  };
  g_scriptMain.clearDebugNames = [] {
    g_probe.labelNames.clear();
    g_probe.sceneMarkers.clear();
  };
  g_scriptMain.registerLabelName = [](const std::string& name, uint32_t colour) {
    g_probe.labelNames.emplace_back(name, colour);
  };
  g_scriptMain.addDebugSceneMarker = [](const std::string& name, int32_t line) {
    g_probe.sceneMarkers.push_back({name, line});
  };
}

class LabelPass : public Interpreter {
 protected:
  void SetUp() override {
    Interpreter::SetUp();
    g_probe = MainProbe();
    LinkProbe();
    // The test clock moves only when something advances it, so how often the screen is drawn does
    // not depend on the machine's speed.
    KitTestStartClock();
  }
  void TearDown() override {
    KitTestStopClock();
    Interpreter::TearDown();
  }
  // A fresh game state and host text, then one pass.
  bool Pass(const std::vector<ScriptFile>& files, int mode = 2) {
    // Labels are kept as variables of the game data. Dropping it makes each pass start without the
    // names of the one before, which would otherwise already be defined.
    delete g_gameData;
    g_gameData = new CGameData();
    RegisterCoreKeywords();
    g_pendingLogText.clear();
    host_->scriptsRunning = 1;
    host_->scriptText = JoinScripts(files);
    return PreprocessScript(*host_, mode);
  }
  // Mode 2 is the start-up pass and mode 1 the one on resume; the tests below show where they
  // differ.
  bool Pass(const std::string& text, int mode = 2) { return Pass({{"a.txt", text}}, mode); }
  // A label is stored under its name with a colon added, which keeps it apart from a variable of
  // the same name.
  bool Defined(const std::string& name) { return Has(name + ":"); }
};

std::string Lines(int count, const std::string& line) {
  std::string text;
  for (int i = 0; i < count; ++i) text += line;
  return text;
}

TEST_F(LabelPass, LabelHoldsItsLinePlusTwoAndGotoResumesOnTheLineAfter) {
  // GOTO on line 1, the label on line 10, A set on line 11.
  const std::string text = "GOTO TARGET\n" + Lines(8, "B = B + 1\n") + "LABEL Target\nA = 1\nEND\n";
  ASSERT_TRUE(Pass(text));
  EXPECT_EQ(Var("TARGET:"), 12.0);
  ASSERT_EQ(host_->labels.size(), 1u);
  EXPECT_EQ(host_->labels[0].name, "TARGET");
  EXPECT_EQ(host_->labels[0].line, 12);

  host_->CreateThread(0);
  Frame();
  EXPECT_EQ(Var("A"), 1.0);
  // The eight lines between GOTO and label would have raised B, so 0 shows that they were skipped.
  EXPECT_EQ(Var("B"), 0.0);
  EXPECT_TRUE(Log().empty()) << Log();
}

TEST_F(LabelPass, ANameDefinedTwiceStopsTheScriptsAtStartUpButNotOnResume) {
  const std::vector<ScriptFile> files = {{"a.txt", "LABEL TWICE\nMACRO M\nENDMACRO\n"},
                                         {"b.txt", "A = 1\nLABEL twice\n"}};
  ASSERT_TRUE(Pass(files, 2));
  EXPECT_EQ(host_->scriptsRunning, 0);
  EXPECT_NE(Log().find("b.txt(1行目)"), std::string::npos) << Log();
  EXPECT_NE(Log().find("そのラベルは既に定義されています"), std::string::npos);

  // The game data is new here as well, so what is accepted on resume is the duplicate within the
  // text itself.
  ASSERT_TRUE(Pass(files, 1));
  EXPECT_EQ(host_->scriptsRunning, 1);
  EXPECT_TRUE(Log().empty()) << Log();
  // The later definition holds: b.txt's line 1 is global line 6.
  EXPECT_EQ(Var("TWICE:"), 8.0);
  EXPECT_EQ(Var("M:"), 4.0);
  // Macros are not put in this list, so the two entries are both definitions of TWICE, although
  // the variable holds only the later one.
  EXPECT_EQ(host_->labels.size(), 2u);
}

TEST_F(LabelPass, MalformedNamesAreReportedAndOnlyTheEndOfTheTextEndsThePass) {
  struct Case {
    const char* text;
    const char* message;  // null: no report
  };
  // "START:" reads as token code 0, the same code the end of the text gives, so the pass must ask
  // for the end separately or it would stop there. The bare LABEL must not take the next line's
  // LABEL for its name.
  const Case cases[] = {
      {"START:\nLABEL AFTER\n", nullptr},
      {"LABEL 5\nLABEL AFTER\n", "ラベル名が間違っています"},
      {"LABEL START:\nLABEL AFTER\n", "ラベル名が間違っています"},
      {"LABEL\nLABEL AFTER\n", "ラベル名が間違っています"},
      {"MACRO \"M\"\nLABEL AFTER\n", "Missing macro identifier"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Pass(c.text)) << c.text;
    EXPECT_TRUE(Defined("AFTER")) << c.text;
    EXPECT_EQ(Var("AFTER:"), 4.0) << c.text;
    if (c.message) {
      EXPECT_NE(Log().find(c.message), std::string::npos) << c.text << Log();
      EXPECT_EQ(host_->scriptsRunning, 0) << c.text;
    } else {
      EXPECT_TRUE(Log().empty()) << c.text << Log();
    }
  }
}

TEST_F(LabelPass, AnOverlongNameIsReportedAndCutAt127Bytes) {
  // 127 is the longest name kept whole, 128 the shortest one cut.
  for (const size_t length : {127u, 128u, 4000u}) {
    const std::string name(length, 'N');
    ASSERT_TRUE(Pass("LABEL " + name + "\n"));
    const std::string kept = name.substr(0, 127);
    EXPECT_TRUE(Defined(kept)) << length;
    EXPECT_EQ(Var(kept + ":"), 3.0) << length;
    ASSERT_EQ(host_->labels.size(), 1u);
    EXPECT_EQ(host_->labels[0].name, kept);
    // The report quotes more than the 127 bytes kept, so the extra N tells the quoted name from
    // the cut one.
    const bool reported = Log().find("名前が長すぎます\n" + kept + "N") != std::string::npos;
    EXPECT_EQ(reported, length > 127) << length << Log();
    EXPECT_EQ(host_->scriptsRunning, length > 127 ? 0 : 1) << length;
  }
}

TEST_F(LabelPass, ScenesFillTheFirst500SlotsAndEveryOneReachesTheMarkers) {
  std::string text = "SCENE \"第一話\"\n";
  // With the opening scene this makes 501, one more than there are slots, so the last must be left
  // out of the array instead of being written behind it.
  for (int i = 1; i <= 500; ++i) text += "SCENE S" + std::to_string(i) + "\n";
  ASSERT_TRUE(Pass(text));
  EXPECT_EQ(host_->sceneLabels[0].name, "第一話");
  EXPECT_EQ(host_->sceneLabels[0].line, 3);
  EXPECT_EQ(host_->sceneLabels[1].name, "S1");
  EXPECT_EQ(host_->sceneLabels[499].name, "S499");
  EXPECT_EQ(host_->sceneLabels[499].line, 502);
  ASSERT_EQ(g_probe.sceneMarkers.size(), 501u);
  EXPECT_EQ(g_probe.sceneMarkers[500].name, "S500");
  EXPECT_EQ(g_probe.sceneMarkers[500].line, 503);
}

TEST_F(LabelPass, ASecondPassRebuildsTheListsInsteadOfAddingToThem) {
  g_probe.debugMode = true;
  const std::string text = "LABEL A\nMACRO M\nENDMACRO\nSCENE ONE\nCG \"cg\\e.png\"\n";
  ASSERT_TRUE(Pass(text, 2));
  // Called directly, since Pass would replace the game data. A and M are therefore still defined
  // from the first pass, and mode 1 accepts names defined before.
  ASSERT_TRUE(PreprocessScript(*host_, 1));
  ASSERT_EQ(host_->labels.size(), 1u);
  EXPECT_EQ(host_->sceneLabels[0].name, "ONE");
  // An empty second slot shows that the scenes were filled from slot 0 again.
  EXPECT_TRUE(host_->sceneLabels[1].name.empty());
  EXPECT_EQ(host_->debugReferencedFiles.size(), 1u);
  EXPECT_EQ(host_->debugImageNames.size(), 1u);
  // Labels and macros are registered in the order of the text, each kind in its own colour.
  const std::vector<std::pair<std::string, uint32_t>> names = {{"A", 0x2040FFu}, {"M", 0x80FFu}};
  EXPECT_EQ(g_probe.labelNames, names);
  EXPECT_EQ(g_probe.sceneMarkers.size(), 1u);
}

TEST_F(LabelPass, DebugModeCollectsTheFilesTheTextNames) {
  g_probe.debugMode = true;
  const std::string text =
      "＠さくら,sak_001,\\sys\\beep,,skipped\n"
      "こんにちは\n"
      "\n"
      "BGM \"bgm01.ogg\"\n"
      "BGM\n"
      "LAYER.LOAD 1, \"x.png\"\n"
      "CG \"CG\\Large\\ev01.png\"\n"
      "CG \"cg\\ev01.png\"\n"
      "CGFAST \"cg\\black.png\"\n"
      "VOICE.PLAY(0, \"a01\") SE.PLAY(1, \"\")\n"
      "LAYERLOAD 2, \"event\\e1.png\"\n"
      "LAYERLOAD 3,\n"
      "LABEL AFTER\n";
  ASSERT_TRUE(Pass(text));
  // On the message line, sak_001 gets the voice folder and extension, the name with a leading
  // backslash gets only the extension, and the empty field ends the list before "skipped". The
  // empty SE name and the statements without a file add nothing.
  const std::vector<std::string> files = {
      "voice\\sak_001.ogg",  "\\sys\\beep.ogg", "bgm01.ogg",     "x.png",
      "CG\\Large\\ev01.png", "cg\\ev01.png",    "cg\\black.png", "voice\\a01.ogg",
      "event\\e1.png"};
  EXPECT_EQ(host_->debugReferencedFiles, files);
  // The path under CG\Large is reduced to cg\ev01.png, which the next line names again, so both
  // count as one image.
  const std::vector<std::string> images = {"cg\\ev01.png", "event\\e1.png"};
  EXPECT_EQ(host_->debugImageNames, images);
  // Each image is paired with the path that first named it, here the one under CG\Large.
  const std::vector<std::pair<std::string, std::string>> pairs = {
      {"cg\\ev01.png", "CG\\Large\\ev01.png"}, {"event\\e1.png", "event\\e1.png"}};
  EXPECT_EQ(host_->debugImagePairs, pairs);
  EXPECT_NE(Log().find("括弧がありません"), std::string::npos) << Log();
  // A statement cut short by its line's end leaves the next line to the pass.
  EXPECT_TRUE(Defined("AFTER"));

  g_probe.debugMode = false;
  // The same text outside debug mode collects nothing, and the parenthesis report is gone as well.
  ASSERT_TRUE(Pass(text));
  EXPECT_TRUE(host_->debugReferencedFiles.empty());
  EXPECT_TRUE(Log().empty()) << Log();
}

TEST_F(LabelPass, TheProgressScreenTurnsAtItsPaceOnlyAtStartUpOutsideDebugMode) {
  // Thousands of tokens while the clock stands: the window and the screen are looked at once,
  // then the closing animation draws its 100 steps 15 ms apart.
  const std::string text = Lines(1000, "A = 1 + 2\n");
  struct Case {
    bool debug;
    int mode;
    int draws;
  };
  // The first case has 1 draw during the pass and 100 in the closing animation, so 101; debug mode
  // and resume draw nothing.
  for (const Case c : {Case{false, 2, 101}, Case{true, 2, 0}, Case{false, 1, 0}}) {
    g_probe = MainProbe();
    g_probe.debugMode = c.debug;
    const int start = GetNowCount();
    ASSERT_TRUE(Pass(text, c.mode));
    EXPECT_EQ(g_probe.draws, c.draws) << c.debug << c.mode;
    EXPECT_EQ(g_probe.messages, c.draws) << c.debug << c.mode;
    EXPECT_EQ(g_probe.phase, c.debug ? -1 : c.mode == 2 ? 2 : 0);
    if (c.draws > 0) {
      // 100 steps have 99 gaps between them, so at least 99 * 15 = 1485 ms must have gone by on
      // the test clock.
      EXPECT_GE(GetNowCount() - start, 99 * 15);
    }
  }

  // A clock that moves 15 ms with every draw: the checks go on all through the pass.
  g_probe = MainProbe();
  // This version leaves draws alone, so the message checks are counted instead. SetUp links the
  // usual one again for the next test.
  g_scriptMain.drawProgress = [](float) {
    KitTestAdvanceClock(15);
    return ++g_probe.counter;
  };
  ASSERT_TRUE(Pass(text));
  EXPECT_GT(g_probe.messages, 101);
}

TEST_F(LabelPass, AWindowClosedDuringThePassEndsItWithFalse) {
  g_probe.closeAtMessage = 1;
  EXPECT_FALSE(Pass("A = 1\nLABEL LATE\n"));
  EXPECT_FALSE(Defined("LATE"));
  // The window is checked before anything is drawn, so closing at the first check leaves no draw.
  EXPECT_EQ(g_probe.draws, 0);

  // Closing during the closing animation: the pass itself was done.
  g_probe = MainProbe();
  // Check 1 belongs to the pass, so the fifth is the fourth of the animation. It must be the last
  // one made, yet the result stays true because the labels were already read.
  g_probe.closeAtMessage = 5;
  EXPECT_TRUE(Pass("LABEL DONE\n"));
  EXPECT_TRUE(Defined("DONE"));
  EXPECT_EQ(g_probe.messages, 5);
}

}  // namespace
