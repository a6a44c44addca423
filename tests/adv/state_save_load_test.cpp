// Saving the story to slots and loading it back on a headless game: which slot becomes the last
// save, when the automatic save may run, where a loaded story resumes, what a load keeps, the
// end of a scene skip, a save the folder refuses, and values kept byte for byte.
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "adv/backlog/backlog_window.h"
#include "adv/state/state_main_links.h"
#include "adv/window/message_window.h"
#include "script/interpreter/script_thread.h"
#include "settings/global_config.h"
#include "settings/save/slot_commit.h"
#include "state_fixture.h"
#include "system/dialog/dialog_manager.h"
#include "widgets/popups/information_image_display.h"

namespace {

class StateSaveLoad : public StateFixture {};

TEST_F(StateSaveLoad, EverySlotButTheAutomaticOneAnd999BecomesTheLastSave) {
  MakeHost({{"a.txt", "A = 1\nEND\n"}});
  options_->autoSaveSlot = 0;
  options_->lastSaveNo = 7;
  struct Case {
    int slot;
    int lastSaveNo;
  };
  for (const Case& c : {Case{0, 7}, Case{999, 7}, Case{2, 2}}) {
    EXPECT_TRUE(host_->SaveGame(c.slot)) << c.slot;
    EXPECT_TRUE(SlotExists(c.slot)) << c.slot;
    EXPECT_EQ(options_->lastSaveNo, c.lastSaveNo) << c.slot;
  }
}

TEST_F(StateSaveLoad, TheAutomaticSaveRunsOnlyWhenEverySwitchAndTheStoryAllowIt) {
  MakeHost({{"a.txt", "A = 1\nEND\n"}});
  using Design = SaveLoadDesignSettings;
  struct Case {
    const char* what;
    void (*change)(Design&, CGlobalConfig&, CAdvScript&);
    int savedSlot;  // -1: nothing saved
  };
  const Case cases[] = {
      {"all allow", [](Design&, CGlobalConfig&, CAdvScript&) {}, 0},
      {"the design switch off",
       [](Design& d, CGlobalConfig&, CAdvScript&) { d.enableAutoSaveSystem = false; }, -1},
      {"the option off", [](Design&, CGlobalConfig& o, CAdvScript&) { o.enableAutoSave = false; },
       -1},
      {"the top menu disabled",
       [](Design&, CGlobalConfig&, CAdvScript& h) { h.topMenuEnabled = 0; }, -1},
      {"the bottom menu disabled",
       [](Design&, CGlobalConfig&, CAdvScript& h) { h.bottomMenuEnabled = 0; }, -1},
      {"a scene replay", [](Design&, CGlobalConfig&, CAdvScript& h) { h.inSceneReplay = 1; }, -1},
      {"a scene skip", [](Design&, CGlobalConfig&, CAdvScript& h) { h.endRequested = true; }, -1},
      {"the debug menus' automatic choice",
       [](Design&, CGlobalConfig& o, CAdvScript&) { o.debugAutoChoice = 1; }, -1},
      {"bookmark mode: the bookmark slot",
       [](Design& d, CGlobalConfig& o, CAdvScript&) {
         d.bookmarkMode = true;
         o.bookmarkNo = 2;
       },
       2},
  };
  for (const Case& c : cases) {
    settings_->configDesign.gameData = SaveLoadDesignSettings();
    options_->enableAutoSave = true;
    options_->autoSaveSlot = 0;
    options_->debugAutoChoice = 0;
    host_->topMenuEnabled = host_->bottomMenuEnabled = 1;
    host_->inSceneReplay = 0;
    host_->endRequested = false;
    for (int slot : {0, 2}) g_gameData->DeleteSlot(slot);
    c.change(settings_->configDesign.gameData, *options_, *host_);
    EXPECT_EQ(host_->AutoSave(), c.savedSlot >= 0) << c.what;
    for (int slot : {0, 2}) EXPECT_EQ(SlotExists(slot), slot == c.savedSlot) << c.what;
  }
  host_->endRequested = false;
}

// A return to the title saves the place the player leaves in the automatic slot; from the title
// itself, at the start, after a return or after a replay that started the game over, there is no
// place to keep, and the slot keeps the last one. A loaded save puts the story at a place again,
// shown line or not.
TEST_F(StateSaveLoad, TheTitleReturnKeepsThePlaceLeftAndNeverTheTitle) {
  MakeHost({{"a.txt",
             "LABEL TITLE\nWAIT.KEY()\n＠\n屋上の夜\n\nWINDOWCLOSE\n"
             "SELECT.TEXT(0, \"待つ\", \"\")\nR = SELECT.WAIT()\nWAIT.KEY()\nEND\n"
             "SCENE_START = 1\n＠\n回想の夜\n\nSCENEEND\nEND\n"}});
  options_->enableAutoSave = true;
  options_->autoSaveSlot = 0;
  const auto slotBytes = [this] {
    std::ifstream in(g_saveDataFolder + g_gameData->SlotFileName(0), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const auto returnToTitle = [this] {
    (new CDialogManager(kDialogTitle, 0, ""))->Answer(CDialogManager::kAnswerYes);
    // The answer's click is held back for half a second.
    Frames(32);
    ASSERT_EQ(CountTasksOfKind(CDialogManager::kKind), 0);
    ASSERT_EQ(MainLine(), 2) << "waiting at the title";
  };
  Frames(2);
  returnToTitle();
  EXPECT_FALSE(SlotExists(0)) << "from the title at the start";

  ClickAt(100, 100);
  for (int i = 0; i < 30 && host_->currentText.empty(); ++i) Frames(1);
  ASSERT_EQ(host_->currentText, "屋上の夜");
  returnToTitle();
  ASSERT_TRUE(SlotExists(0)) << "from the story";
  const std::string kept = slotBytes();
  returnToTitle();
  EXPECT_TRUE(slotBytes() == kept) << "from the title after a return";

  // From the story, a scene replayed as the extra menu replays it: its end starts the game over.
  ClickAt(100, 100);
  Frames(30);
  ASSERT_EQ(host_->currentText, "屋上の夜");
  ASSERT_FALSE(host_->atTitle);
  const std::string& text = host_->scriptText.text;
  host_->sceneLabels[0] = {
      "ONE", host_->LineOfPosition(static_cast<int32_t>(text.find("SCENE_START"))) + 1};
  host_->StartSceneReplay("ONE", 0);
  for (int i = 0; i < 40 && host_->lastMessageText != "回想の夜"; ++i) Frames(1);
  ASSERT_EQ(host_->lastMessageText, "回想の夜");
  for (int i = 0; i < 4 && host_->inSceneReplay; ++i) {
    ClickAt(100, 100);
    Frames(30);
  }
  ASSERT_EQ(host_->inSceneReplay, 0);
  returnToTitle();
  EXPECT_TRUE(slotBytes() == kept) << "from the title a replay's end started";

  // A save at the choice, which stands alone after the window closed, loaded from the title:
  // the choice comes back and no line shows.
  for (int i = 0; i < 4 && !host_->choiceButtons; ++i) {
    ClickAt(100, 100);
    Frames(30);
  }
  ASSERT_NE(host_->choiceButtons, nullptr);
  ASSERT_TRUE(host_->SaveGame(1));
  returnToTitle();
  ASSERT_TRUE(host_->LoadGame(1));
  for (int i = 0; i < 60 && !host_->choiceButtons; ++i) Frames(1);
  ASSERT_NE(host_->choiceButtons, nullptr);
  Frames(20);
  ASSERT_TRUE(host_->choiceButtons->Decide(0));
  Frames(4);
  ASSERT_TRUE(g_gameData->DeleteSlot(0));
  returnToTitle();
  EXPECT_TRUE(SlotExists(0)) << "from past the loaded choice";
}

// The player did not ask for the automatic save, so its failure is told them by a notice, as a
// failed save from the save screens is.
TEST_F(StateSaveLoad, AnAutomaticSaveThatFailsShowsTheNotice) {
  MakeHost({{"a.txt", "A = 1\nEND\n"}});
  options_->enableAutoSave = true;
  options_->autoSaveSlot = 0;
  auto notices = [] {
    std::vector<CDialogManager*> found;
    WalkTasks([&](Task* task) {
      if (task->kind == CDialogManager::kKind) found.push_back(static_cast<CDialogManager*>(task));
    });
    return found;
  };
  ASSERT_TRUE(host_->AutoSave());
  EXPECT_TRUE(notices().empty());

  const std::string folder = g_saveDataFolder;
  g_saveDataFolder = folder + "no/such/";
  EXPECT_FALSE(host_->AutoSave());
  g_saveDataFolder = folder;
  const std::vector<CDialogManager*> shown = notices();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0]->dialogKind, kDialogNotice);
  EXPECT_EQ(shown[0]->text, InPlayerLanguage(kSaveFailedNotice));
}

// The automatic save shows the design's picture, which slides in from the side of the screen it
// stands on, stays two seconds and goes by itself; no save, or the switch off, shows nothing.
// A place off the screen is logged.
TEST_F(StateSaveLoad, TheAutomaticSaveShowsItsPictureComingInFromTheNearerSide) {
  MakeHost({{"a.txt", "A = 1\nEND\n"}});
  options_->enableAutoSave = true;
  ElementSettings& info = settings_->configDesign.gameData.autosaveInfo;
  info.enable = true;
  info.file = "bg\\red.png";
  auto popup = [] {
    CInformationImageDisplay* found = nullptr;
    WalkTasks([&](Task* task) {
      if (task->kind == CInformationImageDisplay::kKind) {
        found = static_cast<CInformationImageDisplay*>(task);
      }
    });
    return found;
  };
  struct Case {
    int x;
    int32_t exitX;
  };
  // The screen is 320 wide and the picture 4.
  for (const Case& c : {Case{161, 320}, Case{160, -4}}) {
    DeleteTasksOfKind(CInformationImageDisplay::kKind);
    info.position = {c.x, 7};
    EXPECT_TRUE(host_->AutoSave()) << c.x;
    CInformationImageDisplay* shown = popup();
    ASSERT_NE(shown, nullptr) << c.x;
    EXPECT_EQ(CountTasksOfKind(CInformationImageDisplay::kKind), 1) << c.x;
    EXPECT_EQ(shown->GetPriority(), 4500.0f);
    EXPECT_TRUE(shown->image.loaded);
    EXPECT_EQ(shown->slide.x, static_cast<float>(c.x));
    EXPECT_EQ(shown->slide.y, 7.0f);
    EXPECT_EQ(shown->slide.duration, 120);
    EXPECT_EQ(shown->slide.exitX, c.exitX) << c.x;
  }
  // A save while the notice still shows puts a fresh notice in its place, not a second one.
  Frames(90);
  EXPECT_TRUE(host_->AutoSave());
  EXPECT_EQ(CountTasksOfKind(CInformationImageDisplay::kKind), 1);
  ASSERT_NE(popup(), nullptr);
  EXPECT_EQ(popup()->slide.state, PopupSlide::kSlidingIn);
  EXPECT_EQ(popup()->slide.timer, 0);
  // 60 frames in, 120 at rest, 60 out.
  Frames(239);
  EXPECT_NE(popup(), nullptr);
  Frames(1);
  EXPECT_EQ(popup(), nullptr);

  // A place that puts the picture wholly off the screen is shown as asked, and logged.
  struct Place {
    int32_t x, y;
    bool off;
  };
  for (const Place& p :
       {Place{316, 236, false}, Place{-3, -3, false}, Place{320, 7, true}, Place{-4, 7, true},
        Place{7, 240, true}, Place{7, -4, true}, Place{INT32_MAX, INT32_MIN, true}}) {
    SCOPED_TRACE(std::to_string(p.x) + ", " + std::to_string(p.y));
    info.position = {p.x, p.y};
    EXPECT_TRUE(host_->AutoSave());
    EXPECT_NE(popup(), nullptr);
    // Lines wait in the pending text until the developer tools are next drawn.
    EXPECT_EQ(g_pendingLogText.find(
                  "the save notice (the design settings' autosaveInfo) bg\\red.png at x " +
                  std::to_string(p.x) + ", y " + std::to_string(p.y) +
                  " (4 x 4) lies wholly off the 320 x 240 screen") != std::string::npos,
              p.off)
        << g_pendingLogText;
  }
  DeleteTasksOfKind(CInformationImageDisplay::kKind);

  info.enable = false;
  EXPECT_TRUE(host_->AutoSave());
  EXPECT_EQ(popup(), nullptr);
  info.enable = true;
  options_->enableAutoSave = false;
  EXPECT_FALSE(host_->AutoSave());
  EXPECT_EQ(popup(), nullptr);
}

TEST_F(StateSaveLoad, ALoadResumesAtTheSavedLineOfItsFileWhateverTheFilesBeforeItHold) {
  const std::string b = "B1 = 1\nB2 = 2\nB3 = 3\nB4 = 4\nEND\n";
  MakeHost({{"a.txt", "A = 1\nEND\n"}, {"b.txt", b}});
  CScriptThread& main = *host_->threads.front();
  main.JumpTo(static_cast<int32_t>(host_->scriptText.text.find("B3 = 3")));
  ASSERT_TRUE(host_->SaveGame(1));

  struct Case {
    const char* what;
    std::vector<ScriptFile> files;
    const char* resumesAt;  // the text the main thread's line starts with
  };
  const Case cases[] = {
      {"the file before grew",
       {{"a.txt", "X = 0\nX = 0\nX = 0\nA = 1\nEND\n"}, {"b.txt", b}},
       "B3 = 3"},
      {"the saved file is no longer loaded", {{"a.txt", "A = 1\nEND\n"}, {"c.txt", b}}, "A = 1"},
  };
  for (const Case& c : cases) {
    MakeHost(c.files);
    ASSERT_TRUE(host_->LoadGame(1)) << c.what;
    const size_t at = host_->scriptText.text.find(c.resumesAt);
    EXPECT_EQ(MainLine(), host_->LineOfPosition(static_cast<int32_t>(at))) << c.what;
  }
  // The story goes on from the saved line: what came before it never ran in the saved game.
  MakeHost(cases[0].files);
  ASSERT_TRUE(host_->LoadGame(1));
  Frames(2);
  EXPECT_EQ(Var("B3"), 3.0);
  EXPECT_EQ(Var("B4"), 4.0);
  EXPECT_EQ(Var("B2"), 0.0);
}

// A loop that never waits, run one statement a frame so that every frame cuts it: a save taken at
// any of those cuts (as the save screens and the quick save take it) loads and goes on to the
// same end, the same variables and the thread waiting at the same message. Lines hold several
// statements, and the message, read whole, ends past its own line.
TEST_F(StateSaveLoad, ASaveTakenWhileALoopIsCutLoadsAndEndsWithTheSameVariables) {
  MakeHost({{"a.txt",
             "LABEL L\n"
             "A = A + 1 B = B + A\n"
             "IF A < 3 THEN C = C + 1 GOTO L\n"
             "\n"
             "おわり\n"
             "\n"
             "D = A + B + C\n"
             "END\n"}});
  const CScriptThread& main = *host_->threads.front();
  host_->maxStatementsPerFrame = 1;
  int saves = 0;
  for (int frame = 0; frame < 100 && main.token != kTokenMessageWait; ++frame) {
    Frames(1);
    if (host_->StatementsCut()) {
      ASSERT_TRUE(host_->SaveGame(++saves));
    }
  }
  ASSERT_EQ(main.token, kTokenMessageWait);
  ASSERT_GE(saves, 10);
  const char* const names[] = {"A", "B", "C", "D"};
  std::vector<double> end;
  for (const char* name : names) end.push_back(Var(name));
  EXPECT_EQ(end, (std::vector<double>{3, 6, 2, 0}));

  host_->maxStatementsPerFrame = 1000000;
  for (int slot = 1; slot <= saves; ++slot) {
    SCOPED_TRACE(slot);
    ASSERT_TRUE(host_->LoadGame(slot));
    Frames(3);
    EXPECT_EQ(host_->threads.front()->token, kTokenMessageWait);
    std::vector<double> loaded;
    for (const char* name : names) loaded.push_back(Var(name));
    EXPECT_EQ(loaded, end);
  }
}

TEST_F(StateSaveLoad, ALoadWithoutASlotRebuildsTheStoryAsItStandsAndKeepsTheBacklog) {
  MakeHost({{"a.txt", "A = 1\nEND\n"}});
  host_->LoadLayer(3, false, false, "bg\\red.png");
  ASSERT_NE(host_->GetLayer(3), nullptr);
  ASSERT_TRUE(host_->SaveGame(1));
  host_->backlogWindow->AddPlainEntry(0xFFFFFF, "kept");

  EXPECT_TRUE(host_->LoadGame(-1));
  EXPECT_EQ(host_->backlogWindow->entries.size(), 1u);
  ASSERT_NE(host_->GetLayer(3), nullptr);
  EXPECT_EQ(host_->GetLayer(3)->GetFileName(), "bg\\red.png");

  EXPECT_TRUE(host_->LoadGame(1));
  EXPECT_TRUE(host_->backlogWindow->entries.empty());
  EXPECT_NE(host_->GetLayer(3), nullptr);
  // A slot that is not there changes nothing.
  EXPECT_FALSE(host_->LoadGame(5));
  EXPECT_NE(host_->GetLayer(3), nullptr);
}

TEST_F(StateSaveLoad, LayersLoadedDuringASceneSkipAreShownWhenItEnds) {
  MakeHost({{"a.txt", "A = 1\nEND\n"}});
  host_->LoadLayer(1, false, false, "bg\\blue.png");
  host_->endRequested = true;
  host_->LoadLayer(5, false, false, "bg\\red.png");
  ASSERT_NE(host_->GetLayer(5), nullptr);
  EXPECT_FALSE(host_->GetLayer(5)->spriteLoaded);
  host_->EndSceneSkip();
  EXPECT_FALSE(host_->endRequested);
  for (int n : {1, 5}) {
    ASSERT_NE(host_->GetLayer(n), nullptr) << n;
    EXPECT_TRUE(host_->GetLayer(n)->spriteLoaded) << n;
  }
  EXPECT_EQ(host_->GetLayer(5)->GetFileName(), "bg\\red.png");
}

TEST_F(StateSaveLoad, ASaveTheFolderRefusesIsReportedAndTheSlotKeepsItsOldSave) {
  MakeHost({{"a.txt", "A = 1\nEND\n"}});
  g_gameData->scriptSaveData.script.Variable.LookUp("A").value = 1;
  ASSERT_TRUE(host_->SaveGame(1));
  options_->lastSaveNo = 0;
  g_gameData->scriptSaveData.script.Variable.LookUp("A").value = 2;

  chmod(g_saveDataFolder.c_str(), 0555);
  // Permissions do not hold the superuser back: the folder's refusal is made to happen.
  if (geteuid() == 0) SetSlotFileStepHook([] { return false; });
  EXPECT_FALSE(host_->SaveGame(1));
  SetSlotFileStepHook({});
  chmod(g_saveDataFolder.c_str(), 0755);
  EXPECT_TRUE(Logged("slot 1"));
  EXPECT_EQ(options_->lastSaveNo, 0);

  ASSERT_TRUE(host_->LoadGame(1));
  EXPECT_EQ(Var("A"), 1.0);
}

TEST_F(StateSaveLoad, TheMeterLevelAndTheChatModeComeBackExactly) {
  MakeHost({{"a.txt", "A = 1\nEND\n"}});
  SetOtokogiMeterLevel(Record(), 0.75f);
  Record().smartPhoneChatMode = 1;
  ASSERT_TRUE(host_->SaveGame(2));
  SetOtokogiMeterLevel(Record(), 0.1f);
  Record().smartPhoneChatMode = 0;
  host_->Reset();
  EXPECT_EQ(Record().smartPhoneChatMode, 0);

  ASSERT_TRUE(host_->LoadGame(2));
  EXPECT_EQ(OtokogiMeterLevel(Record()), 0.75f);
  EXPECT_EQ(Record().smartPhoneChatMode, 1);
}

TEST_F(StateSaveLoad, SavedTextsAreReadWithinTheirFields) {
  MakeHost({{"a.txt", "A = 1\nEND\n"}});
  StoryStateRecord& story = Record().story;
  std::memset(story.lastText, 'x', sizeof story.lastText);
  std::memset(story.lastSpeaker, 'n', sizeof story.lastSpeaker);
  std::memset(story.lastVoice, 0, sizeof story.lastVoice);
  host_->RedisplaySavedLine();
  EXPECT_EQ(host_->lastMessageText, std::string(sizeof story.lastText, 'x'));
  EXPECT_EQ(host_->lastMessageName, std::string(sizeof story.lastSpeaker, 'n'));

  // A name longer than its field is cut whole characters short of it.
  host_->lastMessageName = std::string(1022, 'a') + "\xE3\x81\x82";
  host_->StoreStateToSaveData();
  EXPECT_EQ(std::string(story.lastSpeaker), std::string(1022, 'a'));
}

}  // namespace
