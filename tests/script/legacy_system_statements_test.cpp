// The single-word system statements run by the main object's frames: scene titles with their
// popup and automatic save, the quick and automatic loads, the quit, the popups, the medal list,
// the configuration number and the graphic cursor.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "adv/adv_script.h"
#include "base/task.h"
#include "display/particle/graphic_mouse_cursor.h"
#include "interpreter_fixture.h"
#include "kit/input.h"
#include "kit/testing.h"
#include "settings/global_config.h"
#include "support/game_globals.h"
#include "support/temp_folder.h"
#include "widgets/popups/information_display.h"

namespace {

class LegacySystemStatements : public Interpreter {
 protected:
  void SetUp() override {
    Interpreter::SetUp();
    host_->chapter.sceneDisplay = 1;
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
  bool AutoSaved() const {
    return std::filesystem::exists(g_saveDataFolder +
                                   g_gameData->SlotFileName(g_globalConfig->GetAutoSaveSlot()));
  }

  TempFolder game_{"legacy_system_statements", true};
  DataFolders folders_{"data"};
};

TEST_F(LegacySystemStatements, AnEmptySceneTitleNeitherShowsNorSaves) {
  ASSERT_TRUE(g_globalConfig->enableAutoSave);
  Run("SCENETITLE \"\"");
  EXPECT_EQ(CountTasksOfKind(CInformationDisplay::kKind), 0);
  EXPECT_FALSE(AutoSaved());
  EXPECT_EQ(Var("N"), 1.0);

  Run("SCENETITLE \"Two\"");
  EXPECT_EQ(g_gameData->sceneTitle, "Two");
  EXPECT_EQ(CountTasksOfKind(CInformationDisplay::kKind), 1);
  EXPECT_TRUE(AutoSaved());
  EXPECT_EQ(Var("N"), 1.0);
  // The popup slides in, rests its frames and slides out, then goes.
  Frames(60 + 120 + 60 + 5);
  EXPECT_EQ(CountTasksOfKind(CInformationDisplay::kKind), 0);
  EXPECT_EQ(Log().find("Error"), std::string::npos) << Log();
}

TEST_F(LegacySystemStatements, LoadsOfMissingSlotsGoOn) {
  for (const char* line : {"QLOADSYSTEM", "AUTOLOADSYSTEM"}) {
    SCOPED_TRACE(line);
    Run(line);
    EXPECT_EQ(Var("N"), 1.0);
  }
}

TEST_F(LegacySystemStatements, QuitAndTheSceneReplayListEndTheFrame) {
  Run("SCENEREPLAYSYSTEM");
  EXPECT_EQ(Var("N"), 0.0);
  // The list holds the script until cancel has faded the screen to black.
  Frames(20);
  EXPECT_EQ(Var("N"), 0.0);
  KitTestKeyDown(kKeyEscape);
  Frame();
  KitTestKeyUp(kKeyEscape);
  Frames(60);
  EXPECT_EQ(Var("N"), 1.0);

  Run("QUIT");
  EXPECT_EQ(main_->quitRequested, 1);
  EXPECT_EQ(Var("N"), 0.0);
}

TEST_F(LegacySystemStatements, PopupsListsAndTheConfigurationNumber) {
  g_globalConfig->userConfigNumber = 3;
  Run("INFORMATIONDISPLAY \"Hello\", 30\nMEDALOPEN\nGETUSERCONFIG C\n"
      "ADDMEDALDATA 1, \"a\", 2\n, 3\nRESETMEDALDATA");
  EXPECT_EQ(Var("N"), 1.0);
  EXPECT_EQ(Var("C"), 3.0);
  EXPECT_NE(host_->medalList, nullptr);
  EXPECT_EQ(CountTasksOfKind(CInformationDisplay::kKind), 1);
  Frames(60 + 30 + 60 + 2);
  EXPECT_EQ(CountTasksOfKind(CInformationDisplay::kKind), 0);
  Run("MEDALCLOSE");
  EXPECT_EQ(host_->medalList, nullptr);
  EXPECT_EQ(Log(), "");
}

TEST_F(LegacySystemStatements, TheGraphicCursorIsReplacedAndRemoved) {
  Run("MOUSECURSOR_SET \"a.png\", 4, 5\nMOUSECURSOR_SET \"b.png\", 1, 2");
  EXPECT_EQ(CountTasksOfKind(kGraphicMouseCursorKind), 1);
  Run("MOUSECURSOR_RESET");
  EXPECT_EQ(CountTasksOfKind(kGraphicMouseCursorKind), 0);
  EXPECT_EQ(Var("N"), 1.0);
}

}  // namespace
