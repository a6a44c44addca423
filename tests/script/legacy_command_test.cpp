// The legacy handler's window statements, the argument reading its statements share, and the
// host services they use.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include "base/files/folders.h"
#include "interpreter_fixture.h"
#include "script/commands/command_dispatch_handlers.h"
#include "script/commands/legacy_arguments.h"
#include "settings/global_config.h"

namespace {

using LegacyStatements = Interpreter;

// A false return promises that nothing was consumed: token and read position stand where they
// were, so the same statement can still be read by another handler. KWAITX shows that a name
// merely beginning like the KWAIT statement is not taken for it.
TEST_F(LegacyStatements, CodesNotItsOwnLeaveTheThreadAlone) {
  for (const char* text : {"EFFECT.RAIN(1)\n", "A = 1\n", "KWAITX\n"}) {
    CScriptThread& thread = Load(text);
    const int32_t token = thread.token;
    const int32_t position = thread.readPos;
    EXPECT_FALSE(ExecuteLegacyCommand(thread)) << text;
    EXPECT_EQ(thread.token, token) << text;
    EXPECT_EQ(thread.readPos, position) << text;
  }
}

TEST_F(LegacyStatements, WindowStatementsRunAndTheNextLineRunsInTheSameFrame) {
  // Both spellings, WINDOWCLOSE and WINDOW_CLOSE, count as closes, which makes two. END stops the
  // thread before C = 3, so C still reads 0.
  Load("WINDOWCLOSE\nA = 1\nOPENWINDOW\nB = 2\nWINDOW_CLOSE\nEND\nC = 3\n");
  Frame();
  EXPECT_EQ(host_->windowCloses, 2);
  EXPECT_EQ(host_->windowOpens, 1);
  EXPECT_EQ(Var("A"), 1.0);
  EXPECT_EQ(Var("B"), 2.0);
  EXPECT_EQ(Var("C"), 0.0);
  EXPECT_EQ(Log(), "");
}

// The helpers read from a keyword standing as the current token, as a new thread's first one.
TEST_F(LegacyStatements, ArgumentsAreReadUpToTheLineEndAndNoFurther) {
  struct Case {
    const char* line;
    int32_t count;
    double last;  // the last value kept
  };
  // The last case gives 23 values: the list keeps the first 20, yet reading still runs to the line
  // end, so the surplus cannot leak into the next statement.
  const Case cases[] = {
      {"K 7", 1, 7},
      {"K 1, 2 + 1, -4", 3, -4},
      {"K 1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23", 20, 20},
  };
  for (const Case& c : cases) {
    CScriptThread& thread = Load(std::string(c.line) + "\nK 5, 6\n");
    const LegacyValueList list = ReadLegacyValueList(thread);
    EXPECT_EQ(list.count, c.count) << c.line;
    EXPECT_EQ(list[c.count - 1], c.last) << c.line;
    // For the full list this is index 20, one past the last value kept.
    EXPECT_EQ(list[c.count], 0.0) << "values past the list read as 0";
    EXPECT_EQ(thread.token, '\n') << c.line;
    // Steps from the line end onto the second K, because the helpers expect the keyword as the
    // current token.
    thread.NextToken();
    EXPECT_EQ(ReadLegacyValueList(thread).count, 2) << "the next line's statement is whole";
  }
}

TEST_F(LegacyStatements, StringsAndTestedCommasReportWhatIsMissing) {
  CScriptThread& thread = Load("K \"face.png\", 2.9\nK 3 4\nK 5\n");
  EXPECT_EQ(ReadLegacyString(thread, "FACE命令にファイル名の指定がありません"), "face.png");
  CheckLegacyComma(thread);
  // The fraction is cut off, not rounded: 2.9 gives 2.
  EXPECT_EQ(ReadLegacyInteger(thread), 2);
  EXPECT_EQ(thread.token, '\n');
  EXPECT_EQ(Log(), "");

  thread.NextToken();
  EXPECT_EQ(ReadLegacyNumber(thread), 3.0);
  CheckLegacyComma(thread);
  EXPECT_NE(Log().find("','がありません"), std::string::npos) << Log();
  // A missing comma is more than a log entry: it also stops the scripts.
  EXPECT_FALSE(host_->scriptsRunning);

  // Undoes that stop and empties the log, so the next search can only match the new message.
  host_->scriptsRunning = 1;
  g_pendingLogText.clear();
  CScriptThread& other = Load("K 5\n");
  ReadLegacyString(other, "SE命令にファイル名の指定がありません");
  EXPECT_NE(Log().find("SE命令にファイル名の指定がありません"), std::string::npos) << Log();
}

TEST_F(LegacyStatements, FastSkippingNeedsTheHighestSkipSpeedOrTheForcedSkip) {
  host_->skipping = true;
  g_globalConfig->skipSpeed = 99;
  EXPECT_FALSE(host_->IsFastSkipping());
  g_globalConfig->skipSpeed = 100;
  EXPECT_TRUE(host_->IsFastSkipping());
  host_->skipping = false;
  EXPECT_FALSE(host_->IsFastSkipping());
  // The forced skip counts by itself, with skipping off and the speed at 10.
  host_->endRequested = true;
  g_globalConfig->skipSpeed = 10;
  EXPECT_TRUE(host_->IsFastSkipping());
}

TEST_F(LegacyStatements, SmallServices) {
  struct Case {
    const char* file;
    int32_t mode;
    bool enabled;
  };
  for (const Case& c : {Case{"x.EFK", 2, false}, Case{"x.efk", 0, false}, Case{"x.EFK", 3, true},
                        Case{"a.b.efk", 2, true}, Case{"x.png", 0, true}}) {
    g_globalConfig->effectMode = c.mode;
    EXPECT_EQ(IsLayerFileEnabled(c.file), c.enabled) << c.file << " " << c.mode;
  }
  EXPECT_EQ(FindInString("abcabc", ""), 0);
  EXPECT_EQ(FindInString("abcabc", "ca"), 2);
  EXPECT_EQ(FindInString("abcabc", "x"), -1);
  // The results fit 15 ms a frame cut toward zero: 1000 / 15 = 66.7 gives 66, and -20 / 15 = -1.3
  // gives -1. NaN becomes 0.
  EXPECT_EQ(MillisecondsToFrames(1000), 66);
  EXPECT_EQ(MillisecondsToFrames(-20), -1);
  EXPECT_EQ(MillisecondsToFrames(std::nan("")), 0);
}

TEST_F(LegacyStatements, NudeModeNamesChangeOnlyToFilesThatExist) {
  const std::string previous = g_dataFolder;
  g_dataFolder = folder_.string() + "/";
  // Only the file's existence matters here, so its content need not be a picture.
  std::ofstream(folder_ / "bg01_n.png") << "x";
  // Pairs hold names without extension and match regardless of case: BG01 applies to bg01.png, and
  // the result has .png again.
  host_->nudeModePairs = {{"BG01", "bg01_n"}};
  EXPECT_EQ(host_->ResolveNudeModeFile("bg01.png"), "bg01.png") << "the switch is off";
  g_globalConfig->nudeModeEnabled = true;
  EXPECT_EQ(host_->ResolveNudeModeFile("bg01.png"), "bg01_n.png");
  EXPECT_EQ(host_->ResolveNudeModeFile("bg02.png"), "bg02.png") << "no file of that name";
  host_->nudeModePairs.clear();
  EXPECT_EQ(host_->ResolveNudeModeFile("bg01.png"), "bg01.png") << "no pairs";
  // The data folder is a global that outlives this test, so the earlier value is put back.
  g_dataFolder = previous;
}

}  // namespace
