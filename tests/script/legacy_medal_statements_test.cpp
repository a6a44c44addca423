// The medal, scene, end-of-play, debugging and score statements the executor runs itself, on the
// real adventure host: the player's medals and seen scenes, the end of a scene in and out of a
// replay, the end of play and the score hand-over.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "interpreter_fixture.h"
#include "settings/global_flag.h"
#include "widgets/popups/get_medal.h"

namespace {

class LegacyMedalStatements : public Interpreter {
 protected:
  // The medal popup plays its jingle from the data folder.
  void SetUp() override {
    Interpreter::SetUp();
    UseToneSounds({"bgm/jingle03.ogg"});
  }
  void TearDown() override {
    EndToneSounds();
    Interpreter::TearDown();
  }
  void Run(const std::string& lines) {
    Load("N = 0\n" + lines + "\nN = 1\nEND\n");
    Frame();
  }
  CGlobalFlag& Flags() { return main_->globalFlag; }
  static int32_t CountMedalPopups() {
    int32_t count = 0;
    WalkTasks([&](Task* task) { count += dynamic_cast<CGetMedal*>(task) != nullptr; });
    return count;
  }
};

TEST_F(LegacyMedalStatements, MedalsShowForTheTableAndCountWhatThePlayerHas) {
  host_->medals[3].present = 1;
  host_->medals[3].title = "Star";
  Run("MEDAL 3, 1, 2");
  EXPECT_EQ(CountMedalPopups(), 1);
  EXPECT_EQ(Flags().medals[3].have, 2);
  EXPECT_EQ(Var("N"), 1.0);

  // Medals outside the table show nothing.
  Run("MEDAL 4\nMEDAL 100\nMEDAL -1");
  EXPECT_EQ(CountMedalPopups(), 1);
  EXPECT_EQ(Var("N"), 1.0);

  Flags().medals[7].have = 1;
  Flags().medals[8].have = 0;
  Run("GETMEDALNUMBER COUNT(2)");
  EXPECT_EQ(Var("COUNT(2)"), 2.0);
  EXPECT_EQ(Var("N"), 1.0);
  EXPECT_EQ(Log(), "");
}

TEST_F(LegacyMedalStatements, SceneMarksTheNameSeenAndSavesTheFlagsAtOnce) {
  const std::filesystem::path file = g_userDataFolder + kGlobalFlagFileName;
  std::filesystem::remove(file);
  Run("SCENE \"\"");
  EXPECT_EQ(SeenValue(Flags().seenScenes, ""), 1);
  EXPECT_TRUE(std::filesystem::exists(file));
  Run("SCENE \"s02\"");
  EXPECT_EQ(SeenValue(Flags().seenScenes, "s02"), 1);
  EXPECT_EQ(Var("N"), 1.0);
  EXPECT_EQ(Log(), "");
  Run("SCENE 5");
  EXPECT_NE(Log().find("シーン名の指定がありません"), std::string::npos) << Log();
}

TEST_F(LegacyMedalStatements, SceneEndLeavesAReplayOrClearsTheTitle) {
  g_gameData->SetSceneTitle("Two");
  Run("GETSCENEREPLAY R\nSCENEEND");
  EXPECT_EQ(g_gameData->sceneTitle, "");
  EXPECT_EQ(Var("R"), 0.0);
  EXPECT_EQ(Var("N"), 1.0);

  // In a replay the main thread goes back to where the replay started, the rest of the line
  // unread.
  const std::string text = "N = 0\nGETSCENEREPLAY R\nSCENEEND N = 1\nN = 2\nEND\nN = 3\nEND\n";
  CScriptThread& thread = Load(text);
  host_->replayReturnLine = thread.LineOfPosition(
      static_cast<int32_t>(host_->scriptText.text.find("N = 3")) + 1);
  host_->inSceneReplay = 1;
  Frame();
  EXPECT_EQ(Var("R"), 1.0);
  EXPECT_EQ(host_->inSceneReplay, 0);
  EXPECT_EQ(Var("N"), 0.0);
  EXPECT_GT(thread.readPos, static_cast<int32_t>(text.find("N = 2")));
}

TEST_F(LegacyMedalStatements, PlayEndRestsForGood) {
  CScriptThread& thread = Load("N = 0\nPLAYEND\nN = 1\nEND\n");
  Frames(5);
  EXPECT_EQ(host_->scriptActive, 0);
  EXPECT_EQ(thread.token, 4417);
  EXPECT_EQ(Var("N"), 0.0);
}

TEST_F(LegacyMedalStatements, ScoreHandsOverAsUnsignedAndLeavesTheModesOff) {
  Record().score = static_cast<int32_t>(3000000000u);
  Flags().runState.highScore = -1;
  host_->skipMode = 1;
  host_->autoMode = 1;
  Run("_STGCLEAR = 5\nKOMAPONEX 2");
  EXPECT_EQ(Var("_SCORE"), 3000000000.0);
  EXPECT_EQ(Var("_HISCORE"), 4294967295.0);
  EXPECT_EQ(Var("_STGCLEAR"), 0.0);
  EXPECT_EQ(host_->skipMode, 0);
  EXPECT_EQ(host_->autoMode, 0);
  EXPECT_EQ(Var("N"), 1.0);
}

TEST_F(LegacyMedalStatements, DebugStatementsOnlyNameTheirVariables) {
  Run("DEBUGVARIABLE A, B(2), C\nDEBUGKAMISAMA D");
  for (const char* name : {"A", "B(2)", "C", "D"}) EXPECT_TRUE(Has(name)) << name;
  EXPECT_EQ(Var("N"), 1.0);
  EXPECT_EQ(Log(), "");
}

}  // namespace
