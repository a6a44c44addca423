// The story saved and loaded as the player does it, through the dialog's answers: a quick save
// while a choice waits, a restart, a quick load that brings back layers, music, line and choice;
// a backlog jump to a snapshot, and a damaged snapshot refused with the game running on; the
// scene replay's start and end, and the menus and music it gives back.
#include <lz4.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "adv/adv_main_links.h"
#include "adv/backlog/backlog_window.h"
#include "adv/state/state_main_links.h"
#include "adv/window/message_window.h"
#include "io/sound_channels.h"
#include "kit/input.h"
#include "kit/sound.h"
#include "settings/global_config.h"
#include "state_fixture.h"
#include "system/dialog/dialog_manager.h"

namespace {

constexpr char kStory[] =
    "LAYER.LOAD(0, \"bg\\red.png\", 0, 0)\n"
    "LAYER.LOAD(10, \"bg\\blue.png\", 0, 0)\n"
    "BGM.PLAY(\"music\\theme.ogg\")\n"
    "VOICE.BACKGROUND.PLAY(3, \"crowd\")\n"
    "\n＠Aki,b02\nHello there.\n\n"
    "SELECT.TEXT(0, \"Stay\", \"\")\n"
    "SELECT.TEXT(1, \"Leave\", \"\")\n"
    "R = SELECT.WAIT()\n"
    "DONE = 1\n"
    "END\n";

// Both halves of a snapshot as the backlog makes them, owned by the test.
struct TestSnapshot {
  std::vector<uint8_t> record;
  std::vector<uint8_t> script;
  BacklogSnapshot View() {
    return {record.empty() ? nullptr : record.data(), static_cast<int32_t>(record.size()),
            script.empty() ? nullptr : script.data(), static_cast<int32_t>(script.size())};
  }
};

std::vector<uint8_t> Lz4(const void* data, size_t size) {
  std::vector<uint8_t> block(static_cast<size_t>(LZ4_compressBound(static_cast<int>(size))));
  const int written =
      LZ4_compress_default(static_cast<const char*>(data), reinterpret_cast<char*>(block.data()),
                           static_cast<int>(size), static_cast<int>(block.size()));
  block.resize(static_cast<size_t>(written > 0 ? written : 0));
  return block;
}

TestSnapshot SnapshotOfTheGame() {
  TestSnapshot snapshot;
  snapshot.record = Lz4(g_gameData->gameSaveRecord, kGameSaveRecordSize);
  const std::string text = BuildScriptSaveDataText(g_gameData->scriptSaveData);
  snapshot.script = Lz4(text.data(), text.size());
  return snapshot;
}

bool Plays(const CSound& sound) {
  return sound.handle != -1 && CheckSoundMem(sound.handle) == 1;
}

class StateScenario : public StateFixture {
 protected:
  // A dialog answered yes, carried out in the next frame.
  void AnswerYes(int32_t kind, int32_t number) {
    auto* dialog = new CDialogManager(kind, number, "");
    dialog->Answer(CDialogManager::kAnswerYes);
    Frames(1);
  }
};

TEST_F(StateScenario, AQuickSaveWhileAChoiceWaitsComesBackAfterARestart) {
  settings_->configDesign.gameData.maxSize = 4;
  const int quickSlot = settings_->configDesign.gameData.maxSize - 1;
  MakeHost({{"a.txt", kStory}});
  Frames(3);
  // The first press reveals the whole line, the second goes past it.
  for (int press = 0; press < 2; ++press) {
    Frames(40);
    ClickAt(5, 5);
  }
  ASSERT_NE(host_->choiceButtons, nullptr);
  AnswerYes(kDialogQuickSave, quickSlot);
  Frames(CDialogManager::kCloseFrames);
  EXPECT_EQ(CountTasksOfKind(CDialogManager::kKind), 0);
  ASSERT_TRUE(SlotExists(quickSlot));
  EXPECT_EQ(options_->lastSaveNo, 3);

  Restart();
  MakeHost({{"a.txt", kStory}});
  AnswerYes(kDialogQuickLoad, quickSlot);
  for (int n : {0, 10}) EXPECT_NE(host_->GetLayer(n), nullptr) << n;
  EXPECT_EQ(host_->GetLayer(0)->GetFileName(), "bg\\red.png");
  EXPECT_EQ(host_->GetLayer(10)->GetFileName(), "bg\\blue.png");
  EXPECT_TRUE(Plays(main_->bgm.Current()));
  EXPECT_TRUE(Plays(main_->voice[3].background));
  EXPECT_EQ(host_->lastMessageText, "Hello there.");
  EXPECT_EQ(host_->lastMessageName, "Aki");
  ASSERT_FALSE(host_->currentVoices.empty());
  EXPECT_EQ(host_->currentVoices.front(), "b02");
  ASSERT_NE(host_->MessageWindow(), nullptr);
  EXPECT_EQ(host_->MessageWindow()->currentText, "Hello there.");

  Frames(3);
  ASSERT_NE(host_->choiceButtons, nullptr);
  EXPECT_NE(host_->choiceButtons->GetButton(0), nullptr);
  EXPECT_NE(host_->choiceButtons->GetButton(1), nullptr);
  Frames(20);
  ClickAt(160, 140);
  EXPECT_EQ(Var("R"), 1.0);
  EXPECT_EQ(Var("DONE"), 1.0);
  EXPECT_EQ(options_->lastSaveNo, 3);
}

TEST_F(StateScenario, ABacklogJumpLoadsAWholeSnapshotAndRefusesADamagedOne) {
  MakeHost({{"a.txt", "A = 1\nEND\n"}});
  Frames(1);
  host_->LoadLayer(2, false, false, "bg\\red.png");
  g_gameData->scriptSaveData.script.Variable.LookUp("A").value = 5;
  host_->StoreStateToSaveData();
  TestSnapshot whole = SnapshotOfTheGame();

  struct Case {
    const char* what;
    void (*damage)(TestSnapshot&);
  };
  const Case damaged[] = {
      {"the game state cut short", [](TestSnapshot& s) { s.record.resize(s.record.size() / 2); }},
      {"no game-state half", [](TestSnapshot& s) { s.record.clear(); }},
      {"no script-data half", [](TestSnapshot& s) { s.script.clear(); }},
      {"script data that is not its text",
       [](TestSnapshot& s) { s.script = Lz4("{\"root\": 5", 10); }},
  };
  for (const Case& c : damaged) {
    host_->ReleaseLayer(2);
    host_->LoadLayer(4, false, false, "bg\\blue.png");
    g_gameData->scriptSaveData.script.Variable.LookUp("A").value = 7;
    g_pendingLogText.clear();
    TestSnapshot snapshot = whole;
    c.damage(snapshot);
    main_->backlogJump = snapshot.View();
    AnswerYes(kDialogBacklogJump, 0);
    EXPECT_TRUE(Logged("セーブデータの展開に失敗しました")) << c.what;
    EXPECT_EQ(Var("A"), 7.0) << c.what;
    EXPECT_NE(host_->GetLayer(4), nullptr) << c.what;
    EXPECT_EQ(host_->GetLayer(2), nullptr) << c.what;
    // The player is told; the game runs on.
    EXPECT_EQ(CountTasksOfKind(CDialogManager::kKind), 1) << c.what;
    DeleteTasksOfKind(CDialogManager::kKind);
    Frames(1);
  }

  main_->backlogJump = whole.View();
  AnswerYes(kDialogBacklogJump, 0);
  EXPECT_EQ(Var("A"), 5.0);
  EXPECT_NE(host_->GetLayer(2), nullptr);
  EXPECT_EQ(host_->GetLayer(4), nullptr);
  EXPECT_EQ(CountTasksOfKind(CDialogManager::kKind), 0);
  main_->backlogJump = BacklogSnapshot{};
}

TEST_F(StateScenario, AReplayStartsAtItsSceneAndReturnsToItsLine) {
  MakeHost({{"a.txt", "A = 1\nA = 2\nA = 3\nSCENE_START = 1\nEND\n"}});
  const int sceneLine =
      host_->LineOfPosition(static_cast<int32_t>(host_->scriptText.text.find("SCENE_START")));
  host_->sceneLabels[0] = {"ONE", sceneLine + 1};
  host_->sceneLabels[1] = {"ONE", 2};

  // A scene that is not listed: logged, and the screen that went toward black comes back.
  static std::vector<std::pair<float, float>> fades;  // speed, target
  fades.clear();
  const AdvStateLinks links = g_advState;
  g_advState.speedFadeFromHere = [](float speed, float target) {
    fades.emplace_back(speed, target);
  };
  host_->StartSceneReplay("TWO", 3);
  g_advState = links;
  EXPECT_TRUE(Logged("TWO"));
  EXPECT_EQ(host_->inSceneReplay, 0);
  ASSERT_GE(fades.size(), 2u);
  EXPECT_EQ(fades.front().second, -1.0f);
  EXPECT_GT(fades.back().first, 0.0f);
  EXPECT_EQ(fades.back().second, 0.0f);

  host_->StartSceneReplay("ONE", 3);
  EXPECT_EQ(host_->inSceneReplay, 1);
  EXPECT_EQ(MainLine(), sceneLine);
  EXPECT_FALSE(host_->AutoSave());
  host_->EndSceneReplay();
  EXPECT_EQ(host_->inSceneReplay, 0);
  EXPECT_EQ(MainLine(), 2);
}

// A replay played to its SCENEEND: the story goes on at its line with the menus switched as the
// replay found them, so F2 and the wheel act again, and with the music it found (the scene's own
// music does not play on).
TEST_F(StateScenario, AReplayPlayedToItsEndGivesBackTheMenusAndTheMusicItFound) {
  UseTopMenu(MenuButton("config", 900));
  std::ofstream(folder_ / "data/music/scene.ogg", std::ios::binary) << MakeToneWav(48000);
  struct Case {
    const char* what;
    const char* before;  // run before the line the replay returns to
    bool menus;
    const char* music;  // "" for none
  };
  const Case cases[] = {
      {"menus on, music playing", "BGM.PLAY(\"music\\theme.ogg\")\n", true, "music\\theme.ogg"},
      {"menus off, no music", "ADVMENUOFF\n", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Restart();
    const std::string story = std::string(c.before) +
                              "\n＠\nBack.\n\n"
                              "END\n"
                              "BGM.PLAY(\"music\\scene.ogg\")\n"
                              "\n＠\nIn the scene.\n\n"
                              "SCENEEND\n"
                              "END\n";
    MakeHost({{"a.txt", story}});
    const std::string& text = host_->scriptText.text;
    const int back = host_->LineOfPosition(static_cast<int32_t>(text.find("＠\nBack."))) + 1;
    host_->sceneLabels[0] = {
        "ONE",
        host_->LineOfPosition(static_cast<int32_t>(text.find("BGM.PLAY(\"music\\scene"))) + 1};
    Frames(40);
    ASSERT_EQ(host_->lastMessageText, "Back.");

    host_->StartSceneReplay("ONE", back);
    Frames(40);
    ASSERT_EQ(host_->lastMessageText, "In the scene.");
    EXPECT_EQ(main_->bgm.name, "music\\scene.ogg");
    // The line shown whole, a click goes past it to SCENEEND.
    ClickAt(5, 400);
    Frames(40);
    ASSERT_EQ(host_->inSceneReplay, 0);
    EXPECT_EQ(host_->lastMessageText, "Back.");
    // The replay's lines are gone from the backlog: a jump to one would land in the scene.
    for (const BacklogEntry& entry : host_->backlogWindow->entries) {
      EXPECT_EQ(entry.message.find("In the scene."), std::string::npos);
    }
    EXPECT_EQ(host_->topMenuEnabled, c.menus ? 1 : 0);
    EXPECT_EQ(host_->bottomMenuEnabled, c.menus ? 1 : 0);
    EXPECT_EQ(main_->bgm.name, c.music);
    EXPECT_EQ(Plays(main_->bgm.Current()), *c.music != 0);

    KitTestTurnWheel(1.0);
    Frames(1);
    EXPECT_EQ(host_->backlogWindow->IsVisible(), c.menus);
    host_->backlogWindow->Close();
    Frames(40);
    Key(kKeyF2);
    EXPECT_EQ(CountTasksOfKind(kConfigScreenKind), c.menus ? 1 : 0);
    DeleteTasksOfKind(kConfigScreenKind);
    main_->systemScreenOpen = 0;
    Frames(1);
  }
}

}  // namespace
