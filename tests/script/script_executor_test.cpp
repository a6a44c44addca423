#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "base/task.h"
#include "interpreter_fixture.h"
#include "io/input.h"
#include "kit/frame_governor.h"
#include "kit/input.h"
#include "kit/testing.h"
#include "kit/window.h"
#include "script/commands/command_dispatch.h"
#include "settings/save/script_save_data.h"

namespace {

// Probe commands with dotted codes, each leaving its ")" current: PROBE(n) (9000) records n;
// SLOW(n) (9004) takes n ms of the kit clock, as a statement that loads a file takes time.
std::vector<double> g_probed;

bool ProbeDispatch(CScriptThread& thread, int32_t code) {
  if (code != 9000 && code != 9004) return false;
  thread.NextToken();  // "("
  thread.NextToken();
  const double value = thread.EvalExpression();
  if (code == 9000) {
    g_probed.push_back(value);
  } else {
    KitTestAdvanceClock(static_cast<int64_t>(value));
  }
  return false;
}

// SEEN (9001) records whether decide went down, as the statement finds the main input; PAUSE
// (9002) ends the frame and goes on in the next one.
std::vector<bool> g_seen;

bool InputProbeDispatch(CScriptThread& thread, int32_t code) {
  constexpr int32_t kPaused = 9003;
  if (code == 9001) {
    g_seen.push_back(g_scriptMain.input->IsDecidePressed());
    thread.NextToken();
    return false;
  }
  if (code == 9002) {
    thread.token = kPaused;
    return true;
  }
  if (code == kPaused) {
    thread.NextToken();
    return false;
  }
  return false;
}

class Executor : public Interpreter {
 protected:
  void SetUp() override {
    Interpreter::SetUp();
    for (const auto& [name, code] : {std::pair{"PROBE", 9000}, std::pair{"SLOW", 9004}}) {
      ScriptSymbol probe;
      probe.sym = code;
      g_gameData->scriptSaveData.script.Variable.Insert(name, probe);
    }
    host_->dispatch = ProbeDispatch;
    g_probed.clear();
  }
};

TEST_F(Executor, TwoStatementsOnOneLineBothRun) {
  Load("PROBE(1) A = 2 PROBE(3)\nB = A\nEND\n");
  Frame();
  EXPECT_EQ(g_probed, (std::vector<double>{1, 3}));
  EXPECT_EQ(Var("A"), 2.0);
  EXPECT_EQ(Var("B"), 2.0);
  EXPECT_EQ(Log(), "");
}

// Every code the dispatcher was offered, before the probe's own handling.
std::vector<int32_t> g_offered;

bool RecordingDispatch(CScriptThread& thread, int32_t code) {
  g_offered.push_back(code);
  return ProbeDispatch(thread, code);
}

TEST_F(Executor, TheDispatcherIsOfferedOnlyTheCodesItCanTake) {
  // Without a table it is offered every statement's token; with one, only the codes it marks,
  // and a code past the table's end (9000 in the second) is none of them.
  std::vector<uint8_t> probeOnly(9001, 0);
  probeOnly[9000] = 1;
  std::vector<uint8_t> newlineOnly(9000, 0);
  newlineOnly[kTokenNewline] = 1;
  struct Case {
    std::span<const uint8_t> codes;
    std::vector<int32_t> offered;
  };
  const Case cases[] = {
      {{}, {9000, kTokenVariable, kTokenNewline, kTokenEndStatement}},
      {probeOnly, {9000}},
      {newlineOnly, {kTokenNewline}},
  };
  for (const Case& c : cases) {
    host_->dispatch = ScriptDispatcher(RecordingDispatch, c.codes);
    g_offered.clear();
    g_probed.clear();
    Load("PROBE(1) A = 2\nEND\n");
    Frame();
    EXPECT_EQ(g_offered, c.offered);
    EXPECT_EQ(g_probed, c.offered.front() == 9000 ? std::vector<double>{1} : std::vector<double>{});
    EXPECT_EQ(Var("A"), 2.0);
  }
  // The tables end with the test; the host keeps none of them.
  host_->dispatch = ProbeDispatch;
}

TEST_F(Executor, AssignmentsTakeNumbersAndGiveStringsToTheVariableReadLast) {
  Load("A = 1\nB = A + \"text\"\nC(1, 2) = 7\nD = \"own\"\nEND\n");
  Frame();
  const ScriptSymbolTable& table = g_gameData->scriptSaveData.script.Variable;
  EXPECT_EQ(table.Find("A")->strValue, "text");
  EXPECT_EQ(Var("B"), 1.0);
  EXPECT_EQ(Var("C(1,2)"), 7.0);
  EXPECT_EQ(table.Find("D")->strValue, "own");
  EXPECT_EQ(Var("D"), 0.0);
  EXPECT_EQ(Log(), "");
}

TEST_F(Executor, MessageHeadersNameTheSpeakerAndUpToSixteenVoices) {
  struct Case {
    const char* message;
    const char* speaker;
    std::vector<std::string> voices;
    const char* body;
  };
  const Case cases[] = {
      {"＠名前,v1,,v3\n本文", "名前", {"v1"}, "本文"},
      {"＠名前\n本文", "名前", {}, "本文"},
      {"＠名前,a,b\n一\n二", "名前", {"a", "b"}, "一\n二"},
      {"＠", "", {}, ""},
      {"＠名前", "名前", {}, "名前"},
      {"本文＠あ", "", {}, "本文あ"},
      {"＠x,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17\nb",
       "x",
       {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16"},
       "b"},
  };
  for (const Case& c : cases) {
    host_->shown.clear();
    Load(std::string("\n") + c.message + "\n\nEND\n");
    Frame();
    ASSERT_EQ(host_->shown.size(), 1u) << c.message;
    EXPECT_EQ(host_->shown[0].speaker, c.speaker) << c.message;
    EXPECT_EQ(host_->shown[0].voices, c.voices) << c.message;
    EXPECT_EQ(host_->shown[0].body, c.body) << c.message;
  }
}

TEST_F(Executor, MessagesWaitForAnAdvanceAndSkippingPassesOneAFrame) {
  CScriptThread& thread = Load("\nあ\n\nい\n\nう\n\nえ\n\nEND\n");
  Frames(3);
  EXPECT_EQ(host_->shown.size(), 1u);
  EXPECT_EQ(thread.token, kTokenMessageWait);
  EXPECT_NE(thread.messagePos, 0);
  host_->advances = 1;
  Frame();
  EXPECT_EQ(host_->currentText, "い");
  host_->skipping = true;
  Frames(2);
  EXPECT_EQ(host_->currentText, "う");
  EXPECT_EQ(main_->drawRequested, 1);
  Frame();
  EXPECT_EQ(host_->currentText, "え");
}

TEST_F(Executor, TextShowsItsFirstStringOnly) {
  struct Case {
    const char* statement;
    const char* body;
  };
  const Case cases[] = {
      {"TEXT(\"one\", 2, \"three\")", "one"},
      {"TEXT()", ""},
      {"TEXT(1 + 2, \"b\")", ""},
      {"TEXT(\"a\",\n \"b\")", "a"},
  };
  for (const Case& c : cases) {
    host_->shown.clear();
    Load(std::string(c.statement) + "\nEND\n");
    Frame();
    ASSERT_EQ(host_->shown.size(), 1u) << c.statement;
    EXPECT_EQ(host_->shown[0].body, c.body) << c.statement;
  }
  EXPECT_EQ(Log(), "");
}

TEST_F(Executor, AnArgumentListStopsAfterItsHundredNinetySecondItem) {
  struct Case {
    int items;
    bool logged;
  };
  const Case cases[] = {{191, false}, {192, false}, {193, true}, {300, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.items);
    // The first item is the text; a line break inside the list is no item.
    std::string list = "\"a\",\n";
    for (int i = 2; i <= c.items; ++i) list += std::to_string(i) + (i < c.items ? ", " : "");
    host_->shown.clear();
    g_pendingLogText.clear();
    Load("TEXT(" + list + ")\nEND\n");
    Frame();
    ASSERT_EQ(host_->shown.size(), 1u);
    EXPECT_EQ(host_->shown[0].body, "a");
    EXPECT_EQ(Log().find(")がありません") != std::string::npos, c.logged) << Log();
  }
}

TEST_F(Executor, ThreadCreateRunsTheBlockInTheNewThreadOnly) {
  for (const char* created : {"THREAD.CREATE(){\nA = A + 1\nEND\n}\n",
                              "THREAD.CREATE(\"name\", 1) {\nA = A + 1\nEND\n}\n"}) {
    g_gameData->scriptSaveData.script.Variable.SetNumber("A", 0);
    Load(std::string(created) + "B = 1\nEND\n");
    Frame();
    EXPECT_EQ(host_->threads.size(), 2u) << created;
    EXPECT_EQ(Var("A"), 1.0) << created;
    EXPECT_EQ(Var("B"), 1.0) << created;
  }
  EXPECT_EQ(Log(), "");
}

TEST_F(Executor, ThreadsCreatedWithoutEndStopAtTheBound) {
  Load("LABEL L\nTHREAD.CREATE()\nGOTO L\n");
  Frame();
  EXPECT_EQ(host_->threads.size(), kMaxScriptThreads);
  EXPECT_NE(Log().find("more than 1024 script threads"), std::string::npos);
}

TEST_F(Executor, ASystemScreenStopsTheThreadButTheLocationIsKept) {
  Load({{"a.txt", "X = 1\n"}, {"b.txt", "A = 1\nB = 2\n"}});
  host_->threads[0]->JumpTo(static_cast<int32_t>(host_->scriptText.text.find("B = 2")));
  main_->systemScreenOpen = 1;
  Frame();
  EXPECT_EQ(Var("B"), 0.0);
  EXPECT_EQ(main_->currentLineInfo.file, "b.txt");
  main_->systemScreenOpen = 0;
  Frame();
  EXPECT_EQ(Var("B"), 2.0);
}

// Reports name the file and the 0-based line of the statement, with the line up to the error.
TEST_F(Executor, ErrorsAreReportedOnTheStatementsLineAndStopEveryThread) {
  struct Case {
    std::vector<ScriptFile> files;
    const char* report;
  };
  const Case cases[] = {
      // The file's name and line come from the game's data: their control bytes are shown, the
      // report's own line breaks are kept.
      {{{"a\x1b.txt", "A\x01 1\n"}}, "a\\x1b.txt(0行目)\r\n-->A\\x01 1\r\n'='がありません"},
      {{{"a.txt", "A = 1\n"}, {"b.txt", "B = )\n"}}, "b.txt(0行目)\r\n-->B = )\r\n文法が違います"},
      {{{"a.txt", "A = 1\nB = (1 + 2\nC = 1\n"}},
       "a.txt(1行目)\r\n-->B = (1 + 2\r\n')'が足りません"},
      {{{"a.txt", "A = 1 / 0\n"}}, "a.txt(0行目)\r\n-->A = 1 / 0\r\n0で割ろうとしました"},
      {{{"a.txt", "A = 1\nNEXT\n"}}, "a.txt(1行目)\r\n-->NEXT\r\nFORが無いのにNEXTがあります"},
      {{{"a.txt", "A 1\n"}}, "a.txt(0行目)\r\n-->A 1\r\n'='がありません"},
  };
  for (const Case& c : cases) {
    host_->scriptsRunning = 1;
    g_pendingLogText.clear();
    Load(c.files);
    Frame();
    const std::string expected =
        std::string("Error:") + c.report + "\r\nエラーのためスクリプトを停止しました";
    EXPECT_EQ(Log().substr(0, expected.size()), expected) << c.report;
    EXPECT_EQ(Log().find("Error:", 1), std::string::npos) << "one report: " << Log();
    EXPECT_FALSE(host_->scriptsRunning);
  }
  EXPECT_EQ(main_->currentLineInfo.file, "a.txt");
  EXPECT_EQ(main_->currentLineInfo.line, 0);
}

// What must not hang: the end of the text, unclosed blocks, loops without a wait.
TEST_F(Executor, ThreadsRestAtTheEndAndBlocksOpenToTheEndAreReported) {
  struct Case {
    const char* text;
    const char* report;  // "" for none
  };
  const Case cases[] = {
      {"A = 1", ""},
      {"START:\nA = 1\nB:C = 2\n", ""},
      {"IF 0 {\nA = 1\n", "'}'が足りません"},
      {"MACRO M\nA = 1\n", "MACROに対応するENDMACROが存在しません"},
      {"THREAD.CREATE() {\nA = 1\n", "'}'が足りません"},
  };
  for (const Case& c : cases) {
    host_->scriptsRunning = 1;
    g_pendingLogText.clear();
    g_gameData->scriptSaveData.script.Variable.SetNumber("A", 0);
    CScriptThread& thread = Load(c.text);
    Frames(3);
    if (c.report[0]) {
      EXPECT_NE(Log().find(c.report), std::string::npos) << c.text << ": " << Log();
    } else {
      EXPECT_EQ(Log(), "") << c.text;
      EXPECT_EQ(Var("A"), 1.0) << c.text;
      EXPECT_TRUE(thread.AtEnd()) << c.text;
    }
  }
}

TEST_F(Executor, AMessageAtTheEndOfAFileKeepsTheNextFilesFirstLine) {
  Load({{"a.txt", "\nあ"}, {"b.txt", "B = 1\nEND\n"}});
  host_->advances = 1;
  Frame();
  EXPECT_EQ(host_->shown.at(0).body, "あ");
  EXPECT_EQ(Var("B"), 1.0);
}

TEST_F(Executor, ALoopWithoutAWaitEndsTheFrameAfterAMillionStatementsWithOneWarning) {
  CScriptThread& thread = Load("FOR I = 10 TO 1\nNEXT\n");
  Frame();
  EXPECT_GT(Var("I"), 10.0);
  const int32_t token = thread.token;
  EXPECT_NE(token, 0);
  EXPECT_NE(Log().find("a.txt("), std::string::npos) << Log();
  const std::string first = Log();
  Frame();
  EXPECT_EQ(Log(), first);
  EXPECT_TRUE(host_->scriptsRunning);
}

TEST_F(Executor, ALoopOfSlowStatementsEndsTheFrameOnceItsTimeIsSpentWithOneWarning) {
  // 10 ms a turn: the frame governor's share of the statements holds at most its tenth in turns
  // and one more, where the count would allow hundreds of thousands. The game's share, and a
  // governor's of twice as long.
  for (const int64_t share : {FrameShares{}.statements, 2 * FrameShares{}.statements}) {
    const int64_t ms = share / 1'000'000;
    SCOPED_TRACE(ms);
    FrameShares shares;
    shares.statements = share;
    KitFrameGovernor() = FrameGovernor(shares);
    // Loaded as on resume, so that its label may be defined again.
    Load({{"a.txt", "LABEL L\nSLOW(10)\nN = N + 1\nGOTO L\n"}}, 1);
    Frame();
    const double first = Var("N");
    EXPECT_GE(first, static_cast<double>(ms / 10));
    EXPECT_LE(first, static_cast<double>(ms / 10 + 1));
    Frames(2);
    EXPECT_GT(Var("N"), first) << "the loop goes on in the next frames";
    EXPECT_LE(Var("N"), static_cast<double>(3 * (ms / 10 + 1)));
    const std::string warning =
        "the statements of one frame ran " + std::to_string(ms) + " ms without a wait";
    const size_t at = Log().find(warning);
    EXPECT_NE(at, std::string::npos) << Log();
    EXPECT_EQ(Log().find(warning, at + 1), std::string::npos) << "said once: " << Log();
    EXPECT_TRUE(host_->scriptsRunning);
    g_gameData->scriptSaveData.script.Variable.SetNumber("N", 0);
  }
  KitFrameGovernor() = FrameGovernor();
}

TEST_F(Executor, ThreadsShareTheFramesTimeAndWhatComesAfterItWaitsForTheNextFrame) {
  Load(
      "THREAD.CREATE() {\nSLOW(20)\nB = 1\nSLOW(20)\nC = 1\nEND\n}\n"
      "SLOW(20)\nA = 1\nEND\n");
  Frame();
  // The main thread spent 20 ms, the new one's first statement the rest and more.
  EXPECT_EQ(Var("A"), 1.0);
  EXPECT_EQ(Var("B"), 0.0);
  Frame();
  EXPECT_EQ(Var("B"), 1.0);
  EXPECT_EQ(Var("C"), 1.0);
}

// A loop written on one line never stands at a line's start, where a frame's statements stop
// when they can: it is cut where it stands once it has run on for the frame's share once more, or
// past the frame's statement count by a bound.
TEST_F(Executor, ALoopWrittenOnOneLineIsCutWhereItStands) {
  struct Case {
    const char* script;
    int32_t statementsPerFrame;
    double mostTurns;
  };
  const Case cases[] = {
      // Two statements a turn: the assignment and NEXT.
      {"FOR I = 1 TO 10000000 A = A + 1 NEXT\n", 300, (300 + kStatementsToLineStart) / 2.0},
      // 10 ms a turn: the share is spent after three turns, twice over after six.
      {"FOR I = 1 TO 10000000 SLOW(10) A = A + 1 NEXT\n", 1000000, 7.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    g_gameData->scriptSaveData.script.Variable.SetNumber("A", 0);
    host_->maxStatementsPerFrame = c.statementsPerFrame;
    Load(c.script);
    Frame();
    EXPECT_GT(Var("A"), 0.0);
    EXPECT_LE(Var("A"), c.mostTurns);
    EXPECT_TRUE(host_->StatementsCut());
  }
}

// A run cut by the frame's share in its middle (a screen loading its pictures) and done in the
// next frame is no loop and says nothing; only a thread cut in two frames in a row is warned
// about (the loops above).
TEST_F(Executor, AThreadCutInOneFrameAndNotTheNextIsNotWarnedAbout) {
  const char* const scripts[] = {
      "SLOW(40)\nA = 1\nLABEL Z\nEND\nGOTO Z\n",
      "SLOW(40)\nA = 1\nEND\nSLOW(40)\nB = 1\nLABEL Z\nEND\nGOTO Z\n",
  };
  for (const char* script : scripts) {
    SCOPED_TRACE(script);
    g_pendingLogText.clear();
    g_gameData->scriptSaveData.script.Variable.SetNumber("A", 0);
    // As a resumed game loads: the label of the case before is there already.
    Load({{"a.txt", script}}, 1);
    Frames(6);
    EXPECT_EQ(Var("A"), 1.0);
    EXPECT_EQ(Log(), "");
  }
  EXPECT_EQ(Var("B"), 1.0);
}

// A save keeps a bounded number of names: a script filling an array past it stops there.
TEST_F(Executor, AnArrayFilledPastTheSymbolBoundStopsTheScript) {
  Load("FOR I = 1 TO 1000\nA(I) = I\nNEXT\nDONE = 1\n");
  const size_t before = g_gameData->scriptSaveData.script.Variable.Size();
  host_->maxSymbols = before + 50;
  Frame();
  EXPECT_FALSE(host_->scriptsRunning);
  EXPECT_NE(Log().find("変数が多すぎます"), std::string::npos) << Log();
  EXPECT_EQ(g_gameData->scriptSaveData.script.Variable.Size(), host_->maxSymbols);
  EXPECT_EQ(Var("DONE"), 0.0);
}

// Names are remembered by where they stand in the text: a table replaced under a running loop
// (a loaded game) or another text loaded in its place must never reach the old entries.
TEST_F(Executor, ALoopGoesOnInATableThatReplacedItsOwn) {
  struct Case {
    const char* name;
    void (*replace)(ScriptSaveData& data, const ScriptSaveData& loaded);
  };
  const Case cases[] = {
      {"copied over", [](ScriptSaveData& data, const ScriptSaveData& loaded) { data = loaded; }},
      {"moved over",
       [](ScriptSaveData& data, const ScriptSaveData& loaded) {
         ScriptSaveData copy = loaded;
         data = std::move(copy);
       }},
      {"read from a save's text",
       [](ScriptSaveData& data, const ScriptSaveData& loaded) {
         const std::string text = BuildScriptSaveDataText(loaded);
         ASSERT_TRUE(ParseScriptSaveDataText(text.data(), text.size(), data));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptSaveData& data = g_gameData->scriptSaveData;
    data.script.Variable.SetNumber("A", 0);
    // Loaded again in each case, as a resumed game is: its labels exist already.
    Load({{"a.txt", "LABEL L\nA = A + 1\nEND\nGOTO L\n"}}, 1);
    Frames(2);
    ASSERT_EQ(Var("A"), 2.0);
    ScriptSaveData loaded = data;
    loaded.script.Variable.SetNumber("A", 10);
    c.replace(data, loaded);
    Frame();
    EXPECT_EQ(Var("A"), 11.0);
  }

  Load("A = 1\nEND\n");
  Frame();
  Load("B = 2\nEND\n");
  Frame();
  EXPECT_EQ(Var("A"), 1.0);
  EXPECT_EQ(Var("B"), 2.0);
  EXPECT_EQ(Log(), "");
}

// The input steps after a statement that goes on, but once a frame: every later statement of
// the frame, in any thread, sees the press that went down in it, and counters the input keeps
// (here the direction repeat) move by frames, not by statements.
TEST_F(Executor, TheFramesStatementsShareOneInputStep) {
  for (const char* name : {"SEEN", "PAUSE"}) {
    ScriptSymbol keyword;
    keyword.sym = name[0] == 'S' ? 9001 : 9002;
    g_gameData->scriptSaveData.script.Variable.Insert(name, keyword);
  }
  host_->dispatch = InputProbeDispatch;
  g_seen.clear();
  Load("SEEN\nPAUSE\nSEEN\nSEEN\nTHREAD.CREATE() {\nSEEN\nEND\n}\nSEEN\nPAUSE\nSEEN\nEND\n");
  Frame();
  EXPECT_EQ(g_seen, (std::vector<bool>{false}));
  KitTestKeyDown(kKeyZ);
  Frame();
  // Three statements of the main thread after the frame's step, then the one of the new thread.
  EXPECT_EQ(g_seen, (std::vector<bool>{false, true, true, true, true}));
  Frame();
  // Held: the frame's own update took the press as the previous frame's.
  ASSERT_GE(g_seen.size(), 6u);
  EXPECT_FALSE(g_seen[5]);
  KitTestReleaseAllInput();

  // Direction repeats count once for the statements of a frame and once for the frame itself.
  KitTestKeyDown(kKeyDown);
  Frame();
  const int32_t before = main_->input.repeatCount;
  g_gameData->scriptSaveData.script.Variable.SetNumber("I", 0);
  Load("LABEL L\nI = I + 1\nIF I < 300 THEN GOTO L\nPAUSE\nEND\n");
  Frame();
  EXPECT_EQ(Var("I"), 300.0);
  EXPECT_EQ(main_->input.repeatCount, before + 2);
  KitTestReleaseAllInput();
  EXPECT_EQ(Log(), "");
}

// Frames whose statements take longer than their share: the probes above; HELD (9005), which
// sets DOWN to whether decide is down as the statement finds the main input; WATCH (9006), which
// waits for ever, recording at each turn whether decide went down as it finds the main input
// (before any step of the input in its turn, as a message wait reads it); and the command
// groups (WAIT.FRAME).
std::vector<bool> g_watched;

bool LongFrameDispatch(CScriptThread& thread, int32_t code) {
  if (code == 9000 || code == 9004) return ProbeDispatch(thread, code);
  if (code >= 9001 && code <= 9003) return InputProbeDispatch(thread, code);
  if (code == 9005) {
    SetScriptVariable("DOWN", (g_scriptMain.input->buttons & InputDecide) != 0 ? 1.0 : 0.0);
    thread.NextToken();
    return false;
  }
  if (code == 9006) {
    g_watched.push_back(g_scriptMain.input->IsDecidePressed());
    return true;
  }
  return DispatchCommand(thread, code);
}

// What a frame of the game shows its tasks: their update runs once a frame, after every thread
// has had its turn.
struct FrameShown {
  double n, m, w;
  bool decide;
};

class UpdateProbe : public Task {
 public:
  explicit UpdateProbe(std::vector<FrameShown>* shown) : shown_(shown) {}
  void Update() override {
    ScriptSymbolTable& table = g_gameData->scriptSaveData.script.Variable;
    shown_->push_back({table.LookUp("N").value, table.LookUp("M").value, table.LookUp("W").value,
                       g_scriptMain.input->IsDecidePressed()});
  }
  void Draw() override {}

 private:
  std::vector<FrameShown>* shown_;
};

class LongFrames : public Executor {
 protected:
  void SetUp() override {
    Executor::SetUp();
    const std::pair<const char*, int32_t> probes[] = {
        {"SEEN", 9001}, {"HELD", 9005}, {"WATCH", 9006}};
    for (const auto& [name, code] : probes) {
      ScriptSymbol keyword;
      keyword.sym = code;
      g_gameData->scriptSaveData.script.Variable.Insert(name, keyword);
    }
    host_->dispatch = LongFrameDispatch;
    g_seen.clear();
    g_watched.clear();
    new UpdateProbe(&shown_);
  }
  // One round of the run loop: the window's messages, then the frame, or the part of it the
  // statements' share allows.
  void Call() {
    ASSERT_EQ(ProcessMessage(), 0);
    Frame();
  }

  std::vector<FrameShown> shown_;
};

// However long a frame's statements take, each thread has one turn in it, in order, before the
// frame's update, and the threads after a long statement still have theirs: the counts of
// frames (a thread's own, WAIT.FRAME's) are the game's frames, whatever the calls the statements
// needed.
TEST_F(LongFrames, EveryThreadHasOneTurnInEachFrameHoweverLongItsStatementsTake) {
  struct Case {
    const char* name;
    const char* loads;  // the main thread's loop, M its turns
  };
  const Case cases[] = {
      {"35 ms, then END on the same line", "LABEL L\nM = M + 1 SLOW(35) END\nGOTO L\n"},
      {"two loads of 40 ms", "LABEL L\nM = M + 1\nSLOW(40)\nSLOW(40)\nEND\nGOTO L\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* name : {"M", "N", "W"}) SetScriptVariable(name, 0.0);
    // Loaded as on resume, so that the labels of the case before may be defined again.
    Load({{"a.txt", std::string("THREAD.CREATE() {\nLABEL C\nN = N + 1\nEND\nGOTO C\n}\n"
                                "THREAD.CREATE() {\nWAIT.FRAME(30)\nW = 1\nLABEL Z\nEND\n"
                                "GOTO Z\n}\n") +
                        c.loads}},
         1);
    shown_.clear();
    for (int call = 0; call < 200 && shown_.size() < 40; ++call) Frame();
    ASSERT_EQ(shown_.size(), 40u);
    int waitEnded = 0;
    for (size_t frame = 1; frame <= shown_.size(); ++frame) {
      const FrameShown& shown = shown_[frame - 1];
      EXPECT_EQ(shown.n, static_cast<double>(frame)) << "frame " << frame;
      EXPECT_EQ(shown.m, static_cast<double>(frame)) << "frame " << frame;
      if (waitEnded == 0 && shown.w != 0.0) waitEnded = static_cast<int>(frame);
    }
    EXPECT_EQ(waitEnded, 30) << "WAIT.FRAME(30) ends in the frame it ends in without loads";
  }
}

// A loop that polls a button without a wait sees what the player does while it runs: it ends at
// the press, though its frame has gone on for many rounds of the run loop, none of them an
// update.
TEST_F(LongFrames, AButtonPollingLoopWithoutAWaitEndsAtThePress) {
  SetScriptVariable("DONE", 0.0);
  Load("LABEL POLL\nSLOW(10)\nHELD\nIF DOWN < 1 THEN GOTO POLL\nDONE = 1\nEND\n");
  for (int call = 0; call < 10; ++call) Call();
  EXPECT_EQ(Var("DONE"), 0.0);
  EXPECT_TRUE(shown_.empty()) << "the loop's frame has had no update";
  KitTestKeyDown(kKeyZ);
  for (int call = 0; call < 3 && Var("DONE") == 0.0; ++call) Call();
  EXPECT_EQ(Var("DONE"), 1.0);
  EXPECT_EQ(shown_.size(), 1u);
  KitTestReleaseAllInput();
}

// A quick press (down and up between two rounds of the run loop) while a long frame's statements
// go on is lost to none of it, and taken by none twice: the statements have it once, at the
// first step of the input after it (of a statement, or the frame's own, which the next frame's
// statements read first), and the tasks have it in the frame's update.
TEST_F(LongFrames, AQuickPressInALongFrameIsReadOnceByItsStatementsAndOnceByItsUpdate) {
  struct Case {
    const char* name;
    bool mouse;
    int afterCall;  // of the frame's four
  };
  const Case cases[] = {
      {"a key after the first call", false, 1},
      {"a click after the first call", true, 1},
      // No statement steps the input in the last call: the frame's own step is the first.
      {"a key after the third call", false, 3},
  };
  KitTestSetMousePoint(100, 100);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The main thread watches; the thread it makes loads for four calls a frame.
    Load({{"a.txt",
           "THREAD.CREATE() {\nLABEL L\nSLOW(40) SEEN\nSLOW(40) SEEN\nSLOW(40) SEEN\nEND\n"
           "GOTO L\n}\nWATCH\n"}},
         1);
    // A whole frame first, so that the next call is the first of one.
    Call();
    while (main_->script->StatementsCut()) Call();
    g_seen.clear();
    g_watched.clear();
    shown_.clear();
    // Two frames of four calls each; the press comes in the first.
    int call = 0;
    while (shown_.size() < 2 && call < 20) {
      Call();
      ++call;
      ASSERT_EQ(main_->script->StatementsCut(), call % 4 != 0) << "call " << call;
      if (call != c.afterCall) continue;
      if (c.mouse) {
        KitInputMouseButtonEvent(kMouseLeft, true);
        KitInputMouseButtonEvent(kMouseLeft, false);
      } else {
        KitInputKeyEvent(kKeyZ, true);
        KitInputKeyEvent(kKeyZ, false);
      }
    }
    ASSERT_EQ(shown_.size(), 2u);
    Call();
    EXPECT_EQ(std::count(g_seen.begin(), g_seen.end(), true) +
                  std::count(g_watched.begin(), g_watched.end(), true),
              1);
    EXPECT_TRUE(shown_[0].decide);
    EXPECT_FALSE(shown_[1].decide);
  }
}

}  // namespace
