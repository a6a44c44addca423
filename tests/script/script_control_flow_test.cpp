#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "interpreter_fixture.h"

namespace {

using ControlFlow = Interpreter;

TEST_F(ControlFlow, LoopsBranchesAndCallsLeaveTheirValues) {
  struct Case {
    const char* text;
    std::vector<std::pair<const char*, double>> values;
    // The return records the calls and loops leave behind as variables.
    std::vector<std::string> records = {};
  };
  const Case cases[] = {
      {"FOR I = 1 TO 3\nS = S + I\nNEXT I\n", {{"I", 4}, {"S", 6}}, {"FS:1"}},
      {"FOR I = 5 TO 1 STEP -2\nS = S * 10 + I\nNEXT\n", {{"I", -1}, {"S", 531}}, {"FS:1"}},
      {"FOR I = 1 TO 0 STEP -1\nS = S * 10 + I + 1\nNEXT\n", {{"I", -1}, {"S", 21}}, {"FS:1"}},
      {"FOR I = 1 TO 2\nFOR J = 1 TO 2\nS = S + 1\nNEXT J\nNEXT I\n",
       {{"S", 4}, {"J", 3}},
       {"FS:1", "FS:2"}},
      {"IF 0 THEN A = 1\nB = 1\n", {{"A", 0}, {"B", 1}}},
      {"IF 1 THEN A = 1 B = 2\n", {{"A", 1}, {"B", 2}}},
      {"IF 0 { A = 1 { B = 1 } C = 1 }\nD = 1\n", {{"A", 0}, {"B", 0}, {"C", 0}, {"D", 1}}},
      {"IF 2 > 1 { A = 1 }\nD = 1\n", {{"A", 1}, {"D", 1}}},
      {"RAND R, 3, 2\n", {{"R", 0}}},
      {"GOSUB S1\nEND\nLABEL S1\nGOSUB S2\nA = A + 10\nRETURN\nLABEL S2\nA = A + 1\nRETURN\n",
       {{"A", 11}},
       {"GS:1", "GS:2"}},
      {"@M\nA = A + 1\nEND\nMACRO M\nA = A + 10\nENDMACRO\n", {{"A", 11}}, {"MS:1"}},
      {"GOTO L\nA = 1\nLABEL L\nB = 1\n", {{"A", 0}, {"B", 1}}},
  };
  for (const Case& c : cases) {
    g_gameData->scriptSaveData.script.Variable.Clear();
    RegisterCoreKeywords();
    Load(c.text);
    Frame();
    for (const auto& [name, value] : c.values) EXPECT_EQ(Var(name), value) << c.text << name;
    EXPECT_EQ(Record().gosubDepth, 0) << c.text;
    EXPECT_EQ(Record().forDepth, 0) << c.text;
    EXPECT_EQ(Record().macroDepth, 0) << c.text;
    EXPECT_EQ(Log(), "") << c.text;
    for (const char* name : {"GS:1", "GS:2", "FS:1", "FS:2", "MS:1"}) {
      const bool left = std::find(c.records.begin(), c.records.end(), name) != c.records.end();
      EXPECT_EQ(Has(name), left) << c.text << name;
    }
  }
}

TEST_F(ControlFlow, NestedSubroutinesKeepTheirRecords) {
  Load("GOSUB S1\nEND\nLABEL S1\nGOSUB S2\nRETURN\nLABEL S2\nRETURN\n");
  Frame();
  EXPECT_TRUE(Has("GS:1"));
  EXPECT_TRUE(Has("GS:2"));
  EXPECT_EQ(Record().gosubDepth, 0);
}

TEST_F(ControlFlow, RandGivesEveryValueOfItsRangeAndNoOther) {
  Load("LABEL L\nRAND R, 1, 6\nHIT(R) = 1\nEND\nGOTO L\n");
  Frames(300);
  for (int v = 1; v <= 6; ++v) EXPECT_EQ(Var("HIT(" + std::to_string(v) + ")"), 1.0) << v;
  EXPECT_FALSE(Has("HIT(0)"));
  EXPECT_FALSE(Has("HIT(7)"));
}

TEST_F(ControlFlow, AGotoToTheLastLineOfAFileGoesOnInTheNextFile) {
  Load({{"a.txt", "GOTO L\nA = 1\nLABEL L"}, {"b.txt", "B = 1\nEND\n"}});
  Frame();
  EXPECT_EQ(Var("A"), 0.0);
  EXPECT_EQ(Var("B"), 1.0);
}

TEST_F(ControlFlow, EndPausesTheThreadUntilTheNextFrame) {
  Load("LABEL L\nA = A + 1\nEND\nGOTO L\n");
  Frames(3);
  EXPECT_EQ(Var("A"), 3.0);
}

// A saved return record names a file and a line, so it lands right after an earlier file grew.
TEST_F(ControlFlow, ReturnFindsItsLineAfterAnotherFileGrew) {
  const ScriptFile second{"b.txt", "GOSUB S\nB = 1\nEND\nLABEL S\nEND\nRETURN\n"};
  Load({{"a.txt", "X = 0\n"}, second});
  Frame();
  EXPECT_EQ(Record().gosubDepth, 1);
  // As a resumed game after an edit of a.txt: the subroutine's END passed, RETURN next.
  CScriptThread& thread = Load({{"a.txt", "X = 0\nY = 0\nZ = 0\n"}, second}, 1);
  thread.JumpTo(static_cast<int32_t>(host_->scriptText.text.find("RETURN")));
  Frame();
  EXPECT_EQ(Var("B"), 1.0);
  EXPECT_EQ(Var("Y"), 0.0);
  EXPECT_EQ(Record().gosubDepth, 0);
}

TEST_F(ControlFlow, MistakesAreReported) {
  struct Case {
    const char* text;
    const char* report;
  };
  const Case cases[] = {
      {"GOTO 1\n", "ラベルが見つかりません"},
      {"RETURN\n", "GOSUBが無いのにリターンしました"},
      {"ENDMACRO\n", "'MACRO'命令が無いのに、'ENDMACRO'だけがあります"},
      {"IF 1 A = 1\n", "IFの使い方が間違っています"},
      {"FOR 1 = 2 TO 3\n", "Missing variable identifier"},
      {"FOR I 1 TO 3\n", "'='がありません"},
      {"FOR I = 1 3\n", "Missing 'TO'"},
      {"RAND R 1, 2\n", "','がありません"},
  };
  for (const Case& c : cases) {
    host_->scriptsRunning = 1;
    g_pendingLogText.clear();
    Load(c.text);
    Frame();
    EXPECT_NE(Log().find(c.report), std::string::npos) << c.text << ": " << Log();
  }
}

TEST_F(ControlFlow, AJumpToAMissingLabelIsReportedWithoutARecord) {
  for (const char* text : {"GOSUB NOWHERE\nA = 1\n", "@NOWHERE\nA = 1\n", "GOTO NOWHERE\n"}) {
    host_->scriptsRunning = 1;
    g_pendingLogText.clear();
    Load(text);
    Frame();
    EXPECT_NE(Log().find("ラベルが見つかりません"), std::string::npos) << text;
    EXPECT_EQ(Record().gosubDepth, 0) << text;
    EXPECT_EQ(Record().macroDepth, 0) << text;
    EXPECT_FALSE(Has("GS:1")) << text;
    EXPECT_FALSE(Has("NOWHERE:")) << text;
  }
}

// A screen's call (a water-gun reaction, a button) to a label the game does not define goes
// nowhere and leaves no record for a RETURN to find.
TEST_F(ControlFlow, ACallFromOutsideToAMissingLabelPushesNothing) {
  CScriptThread& thread = Load("LABEL L\nA = A + 1\nEND\nGOTO L\n");
  Frame();
  EXPECT_FALSE(thread.Gosub("NOWHERE"));
  EXPECT_FALSE(thread.CallMacro("NOWHERE"));
  EXPECT_EQ(Record().gosubDepth, 0);
  EXPECT_EQ(Record().macroDepth, 0);
  EXPECT_FALSE(Has("GS:1"));
  Frames(2);
  EXPECT_EQ(Var("A"), 3.0);
}

// A scene skip asked for while the thread waits ends at the first LABEL, GOTO, GOSUB or RETURN
// the thread runs after the wait; other statements, a macro call and its ENDMACRO leave it on.
TEST_F(ControlFlow, ASceneSkipEndsAtTheFirstLabelJumpOrReturn) {
  struct Case {
    const char* text;  // sets C on reaching its END
    bool ends;
  };
  const Case cases[] = {
      {"WAIT.FRAME(2)\nA = 1\nFOR I = 1 TO 2\nNEXT\nIF 1 THEN B = 1\nC = 1\nEND\n", false},
      {"WAIT.FRAME(2)\n@M\nC = 1\nEND\nMACRO M\nD = 1\nENDMACRO\n", false},
      {"WAIT.FRAME(2)\nLABEL X\nC = 1\nEND\n", true},
      // The jumps land after their label's line.
      {"WAIT.FRAME(2)\nGOTO X\nA = 1\nLABEL X\nC = 1\nEND\n", true},
      {"WAIT.FRAME(2)\nGOSUB S\nEND\nLABEL S\nC = 1\nEND\n", true},
      {"GOSUB S\nC = 1\nEND\nLABEL S\nWAIT.FRAME(2)\nRETURN\n", true},
  };
  // Each case defines its labels in the table as it was.
  const ScriptSymbolTable keywords = g_gameData->scriptSaveData.script.Variable;
  for (const Case& c : cases) {
    g_gameData->scriptSaveData.script.Variable = keywords;
    Load(c.text);
    Frame();
    ASSERT_EQ(Var("C"), 0.0) << c.text;
    host_->endRequested = true;
    for (int frame = 0; frame < 3 && Var("C") == 0.0; ++frame) Frame();
    EXPECT_EQ(Var("C"), 1.0) << c.text;
    EXPECT_EQ(host_->endRequested, !c.ends) << c.text;
    EXPECT_EQ(Log(), "") << c.text;
    host_->endRequested = false;
  }
}

TEST_F(ControlFlow, RecursionStopsAtTheNestingBound) {
  Load("LABEL L\nGOSUB L\n");
  Frame();
  EXPECT_NE(Log().find("nesting deeper than 10000"), std::string::npos);
  EXPECT_EQ(Record().gosubDepth, kMaxCallDepth);
  EXPECT_TRUE(Has("GS:10000"));
  EXPECT_FALSE(Has("GS:10001"));
  EXPECT_FALSE(host_->scriptsRunning);
}

}  // namespace
