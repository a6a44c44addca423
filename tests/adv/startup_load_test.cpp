// The host's start-up load over a game folder written by each test, its reset and its ending:
// script order with DLC scripts, the script list's faults, script encodings and names, the global
// flags, and the read marks written back only over a file that was read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unordered_set>
#include <vector>

#include "adv/adv_script.h"
#include "adv/menus/adv_menu.h"
#include "adv/read_marks.h"
#include "adv/window/message_window.h"
#include "app/main_fixture.h"
#include "base/task.h"
#include "debug/debug_system.h"
#include "settings/damaged_player_file.h"
#include "settings/global_flag.h"
#include "settings/save/game_data.h"

namespace {

class StartupLoadTest : public MainFixture {
 protected:
  void SetUp() override {
    MainFixture::SetUp();
    main_->fontsRequested = 0;
    data_ = folder_ / "data";
    std::filesystem::create_directories(data_);
    g_dataFolder = data_.string() + "/";
    settings_->scriptFile = "scripts\\scripts.xml";
    settings_->scriptFolder = "scripts\\";
    settings_->namePlateFile = "nameplate.xml";
    settings_->systemDesign.scenarioEncodeType = 1;
    Write("system.xml", "<advsystem/>");
    Write("nameplate.xml", "<name/>");
  }
  void TearDown() override {
    main_->script = nullptr;
    delete host_;
    host_ = nullptr;
    MainFixture::TearDown();
    g_dataFolder.clear();
  }

  // Writes a file below the data folder ("\" separates folders, as the game writes them).
  void Write(std::string name, const std::string& bytes) {
    for (char& c : name) c = c == '\\' ? '/' : c;
    const std::filesystem::path path = data_ / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }
  void WriteList(const std::vector<std::string>& names) {
    std::string xml = "<script>";
    for (const std::string& name : names) xml += "<scenario>" + name + "</scenario>";
    Write("scripts\\scripts.xml", xml + "</script>");
  }
  // A new host loads the game, as the main object's run does; it runs in the main object's
  // frames.
  bool Load() {
    host_ = new CAdvScript();
    main_->script = host_;
    return host_->LoadSystemAndScript(g_dataFolder + "system.xml");
  }
  void EndHost() {
    main_->script = nullptr;
    delete host_;
    host_ = nullptr;
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) main_->Frame(true);
  }
  const ScriptSymbol* Var(const std::string& name) {
    return g_gameData->scriptSaveData.script.Variable.Find(name);
  }
  double Value(const std::string& name) {
    const ScriptSymbol* symbol = Var(name);
    return symbol ? symbol->value : -1.0;
  }
  bool Logged(const std::string& text) const {
    return g_debugSystem && g_debugSystem->logPanel.Text().find(text) != std::string::npos;
  }
  std::string MarksPath() const { return g_userDataFolder + kReadMarksFileName; }

  std::filesystem::path data_;
  CAdvScript* host_ = nullptr;
};

TEST_F(StartupLoadTest, DlcScriptsComeFirstAndSetTheirFlags) {
  struct Case {
    std::vector<int> dlcs;
    std::vector<std::string> files;
    double dlcOn;  // -1: not made
  };
  const Case cases[] = {
      {{}, {"scripts\\a.txt"}, -1},
      {{1}, {"dlc\\dlc001\\dlc001.txt", "scripts\\a.txt"}, 1},
      {{9, 0}, {"dlc\\dlc000\\dlc000.txt", "dlc\\dlc009\\dlc009.txt", "scripts\\a.txt"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.files.size());
    std::filesystem::remove_all(data_ / "dlc");
    g_gameData->scriptSaveData.script.Variable = ScriptSymbolTable();
    // Each DLC script adds its number to the path the story has taken; the scenario reads it.
    for (int n : c.dlcs) {
      char name[40];
      std::snprintf(name, sizeof name, "dlc\\dlc%03d\\dlc%03d.txt", n, n);
      Write(name, "P = P * 10 + " + std::to_string(n + 1) + "\r\n");
    }
    Write("scripts\\a.txt", "A = P\r\nEND\r\n");
    WriteList({"a.txt"});
    ASSERT_TRUE(Load());
    EXPECT_EQ(host_->scriptFiles, c.files);
    for (int n = 0; n < 10; ++n) {
      const bool present = std::find(c.dlcs.begin(), c.dlcs.end(), n) != c.dlcs.end();
      EXPECT_EQ(Value("DLC(" + std::to_string(n) + ")"), present ? 1 : 0) << n;
    }
    EXPECT_EQ(Value("DLCON"), c.dlcOn);
    ASSERT_EQ(host_->threads.size(), 1u);
    EXPECT_EQ(host_->GetFileAndLine(host_->LineOfPosition(host_->threads[0]->readPos)).file,
              g_dataFolder + c.files[0]);
    g_gameData->scriptSaveData.script.Variable.LookUp("P").value = 0;
    Frames(3);
    std::vector<int> order = c.dlcs;
    std::sort(order.begin(), order.end());
    double expected = 0;
    for (int n : order) expected = expected * 10 + n + 1;
    EXPECT_EQ(Value("A"), expected);
    EndHost();
  }
}

TEST_F(StartupLoadTest, AListWithoutScenariosGivesAThreadOverTheQuitLinesThatNeverRuns) {
  struct Case {
    const char* list;  // null: no list file
    const char* logged;
  };
  const Case cases[] = {
      {"<script><other>a.txt</other></script>", "シナリオファイルリストの取得に失敗しました"},
      {"<script>", "scripts.xml 読み込みに失敗しました"},
      {nullptr, "scripts.xml 読み込みに失敗しました"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.logged);
    std::filesystem::remove(data_ / "scripts" / "scripts.xml");
    if (c.list) Write("scripts\\scripts.xml", c.list);
    g_debugSystem->logPanel.Clear();
    ASSERT_TRUE(Load());
    EXPECT_TRUE(Logged(c.logged));
    EXPECT_TRUE(host_->scriptFiles.empty());
    EXPECT_EQ(host_->scriptText.text, "quit\r\n\r\n");
    EXPECT_EQ(host_->threads.size(), 1u);
    EXPECT_EQ(host_->scriptsRunning, 0);
    // The game goes on without a story, and the quit lines never end it.
    Frames(3);
    EXPECT_EQ(main_->quitRequested, 0);
    EndHost();
  }
}

TEST_F(StartupLoadTest, AnUnreadableScriptOrSystemTableLeavesNoThread) {
  WriteList({"a.txt", "missing.txt"});
  Write("scripts\\a.txt", "A = 1\r\n");
  EXPECT_FALSE(Load());
  EXPECT_TRUE(Logged("Script Read Error [scripts\\missing.txt]"));
  EXPECT_TRUE(host_->threads.empty());
  EXPECT_EQ(host_->scriptsRunning, 0);
  EndHost();

  std::filesystem::remove(data_ / "system.xml");
  EXPECT_FALSE(Load());
  EXPECT_TRUE(Logged("system.xml 読み込みに失敗しました"));
  EXPECT_TRUE(host_->threads.empty());
  Frames(2);
}

TEST_F(StartupLoadTest, ASystemTableRefusedForItsSizeLeavesTheStoryGoing) {
  WriteList({"a.txt"});
  Write("scripts\\a.txt", "A = 1\r\nEND\r\n");
  // Sparse: as large as a hostile table, without the disk it would take.
  std::filesystem::resize_file(data_ / "system.xml", 50 << 20);
  ASSERT_TRUE(Load());
  EXPECT_TRUE(Logged("bytes is too large to read"));
  EXPECT_TRUE(Logged("system.xml 読み込みに失敗しました"));
  EXPECT_FALSE(host_->threads.empty());
  EXPECT_NE(host_->scriptsRunning, 0);
}

// The vibe button's place is held to the drawing limit and, like a place past the screen's right
// or bottom edge, named in the log; the story starts all the same.
TEST_F(StartupLoadTest, AVibeButtonPlacedOutOfRangeIsLoggedAndTheStoryGoesOn) {
  struct Case {
    const char* place;
    int32_t x, y;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"x=\"2147483647\" y=\"-2147483648\"",
       16777216,
       -16777216,
       {"system.xml: <base x=\"2147483647\"> is out of range; 16777216 is used instead",
        "system.xml: <base y=\"-2147483648\"> is out of range; -16777216 is used instead",
        "system.xml: <base> at x 16777216, y -16777216 (0 x 0) lies wholly off the 320 x 240"}},
      {"x=\"100\" y=\"240\"",
       100,
       240,
       {"system.xml: <base> at x 100, y 240 (0 x 0) lies wholly off the 320 x 240 screen"}},
      {"x=\"-40\" y=\"239\"", -40, 239, {}},
      {"", 0, 0, {}},
  };
  WriteList({"a.txt"});
  Write("scripts\\a.txt", "A = 1\r\nEND\r\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.place);
    Write("system.xml",
          std::string("<advsystem/><dvs><base file=\"b.png\" ") + c.place + "/></dvs>");
    const std::string before(g_debugSystem->logPanel.Text());
    ASSERT_TRUE(Load());
    const std::string logged = std::string(g_debugSystem->logPanel.Text()).substr(before.size());
    EXPECT_EQ(host_->vibeButton.x, c.x);
    EXPECT_EQ(host_->vibeButton.y, c.y);
    for (const std::string& line : c.lines) {
      EXPECT_NE(logged.find(line), std::string::npos) << line << "\n" << logged;
    }
    const auto count = [&](const std::string& text) {
      size_t n = 0;
      for (size_t at = logged.find(text); at != std::string::npos; at = logged.find(text, at + 1))
        ++n;
      return n;
    };
    EXPECT_EQ(count("is out of range") + count("lies wholly off"), c.lines.size()) << logged;
    EXPECT_FALSE(host_->threads.empty());
    EXPECT_NE(host_->scriptsRunning, 0);
    Frames(2);
    EndHost();
  }
}

TEST_F(StartupLoadTest, ShiftJisScriptsAreReadFromTheirListedFolders) {
  settings_->systemDesign.scenarioEncodeType = 0;
  // "ｶﾅ" in half-width katakana and "あ", in code page 932.
  Write("scripts\\story\\k.txt", "T = \"\xB6\xC5\x82\xA0\"\r\n");
  WriteList({"story\\k.txt", "/top.txt"});
  Write("top.txt", "U = 2\r\n");
  ASSERT_TRUE(Load());
  // A "/" name counts from the data folder and is named once with it.
  EXPECT_EQ(host_->scriptFiles, (std::vector<std::string>{"scripts\\story\\k.txt", "top.txt"}));
  ASSERT_EQ(host_->scriptText.files.size(), 2u);
  EXPECT_EQ(host_->scriptText.files[1].fileName, g_dataFolder + "top.txt");
  Frames(2);
  ASSERT_NE(Var("T"), nullptr);
  EXPECT_EQ(Var("T")->strValue, "ｶﾅあ");
  EXPECT_EQ(Value("U"), 2);
}

TEST_F(StartupLoadTest, GlobalFlagsBecomeVariablesAndComeBack) {
  CGlobalFlag& flags = main_->GetGlobalFlag();
  flags.globalFlags[12] = 7;
  flags.globalFlags[255] = 3;
  Write("scripts\\a.txt", "GLOBAL(4) = GLOBAL(12) + 1\r\nEND\r\n");
  WriteList({"a.txt"});
  ASSERT_TRUE(Load());
  EXPECT_EQ(Value("GLOBAL(12)"), 7);
  EXPECT_EQ(Value("GLOBAL(255)"), 3);
  EXPECT_EQ(Value("GLOBAL(0)"), 0);
  Frames(2);
  g_gameData->scriptSaveData.script.Variable.LookUp("GLOBAL(12)").value = 9;
  host_->CollectGlobalFlags();
  EXPECT_EQ(flags.globalFlags[4], 8);
  EXPECT_EQ(flags.globalFlags[12], 9);
  // The host copies them back once more when it goes.
  g_gameData->scriptSaveData.script.Variable.LookUp("GLOBAL(255)").value = 1;
  EndHost();
  EXPECT_EQ(flags.globalFlags[255], 1);
}

// A task that only counts its deletion.
class CountedTask : public Task {
 public:
  explicit CountedTask(int* deleted) : deleted_(deleted) {}
  ~CountedTask() override { ++*deleted_; }
  void Update() override {}
  void Draw() override {}

 private:
  int* deleted_;
};

TEST_F(StartupLoadTest, ResetLeavesANewMessageWindowAndEveryOtherSlotEmpty) {
  Write("scripts\\a.txt", "END\r\n");
  WriteList({"a.txt"});
  ASSERT_TRUE(Load());
  const Task* oldWindow = host_->taskSlots[kMessageWindowSlot];
  ASSERT_NE(oldWindow, nullptr);
  const Task* oldTopMenu = host_->taskSlots[kTopMenuSlot];
  const Task* oldBottomMenu = host_->taskSlots[kBottomMenuSlot];
  ASSERT_NE(oldTopMenu, nullptr);
  ASSERT_NE(oldBottomMenu, nullptr);
  int deleted = 0;
  for (size_t slot : {size_t{0}, size_t{127}, kStaffRollSlot, kIconSelectSlot, kCalendarSlot,
                      kMonthCalendarSlot, kVibeButtonSlot}) {
    host_->taskSlots[slot] = new CountedTask(&deleted);
  }
  host_->currentText = "shown";
  host_->lineWasRead = 1;
  host_->Reset();
  EXPECT_EQ(deleted, 7);
  for (size_t slot = 0; slot < kAdvTaskSlots; ++slot) {
    if (slot == kMessageWindowSlot || slot == kTopMenuSlot || slot == kBottomMenuSlot) continue;
    EXPECT_EQ(host_->taskSlots[slot], nullptr) << slot;
  }
  // The menus are made anew with the window.
  EXPECT_NE(host_->taskSlots[kTopMenuSlot], nullptr);
  EXPECT_NE(host_->taskSlots[kBottomMenuSlot], nullptr);
  EXPECT_EQ(CountTasksOfKind(CAdvMenu::kKind), 2);
  ASSERT_NE(host_->MessageWindow(), nullptr);
  EXPECT_NE(host_->taskSlots[kMessageWindowSlot], oldWindow);
  EXPECT_EQ(CountTasksOfKind(CAdvText::kKind), 1);
  EXPECT_TRUE(host_->currentText.empty());
  EXPECT_EQ(host_->lineWasRead, 0);
  // The tables and the script stay.
  EXPECT_EQ(host_->scriptFiles.size(), 1u);
  Frames(3);
}

// The main object's run ends the task list before it deletes the host; a host deleted first
// takes its window along, so no task is left reading a host that is gone.
TEST_F(StartupLoadTest, TheMessageWindowGoesWithTheHostOrBeforeIt) {
  for (bool tasksFirst : {false, true}) {
    SCOPED_TRACE(tasksFirst);
    host_ = new CAdvScript();
    ASSERT_NE(host_->MessageWindow(), nullptr);
    if (tasksFirst) ShutdownTaskSystem();
    EndHost();
    EXPECT_EQ(CountTasksOfKind(CAdvText::kKind), 0);
    if (tasksFirst) StartTaskSystem();
    Frames(2);
  }
}

TEST_F(StartupLoadTest, ReadMarksAreWrittenBackOnlyOverAFileThatWasRead) {
  Write("scripts\\a.txt", "line one\r\nline two\r\n");
  WriteList({"a.txt"});
  const std::string damaged = "not a read-marks file";
  struct Case {
    const char* name;
    const char* before;  // null: no file
    bool load;
  };
  const Case cases[] = {
      {"no file yet", nullptr, true},
      {"a file of marks", "", true},
      {"a damaged file", damaged.c_str(), true},
      {"never loaded", nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
      if (entry.path().filename().string().rfind(kReadMarksFileName, 0) == 0) {
        std::filesystem::remove(entry.path());
      }
    }
    if (c.before && *c.before) {
      std::ofstream(MarksPath(), std::ios::binary) << c.before;
    } else if (c.before) {
      // Marks of an earlier run: line 0 of the file.
      ReadMarks earlier;
      earlier[g_dataFolder + "scripts\\a.txt"].insert(0);
      std::vector<uint8_t> bytes;
      ASSERT_TRUE(EncodeReadMarksFile(earlier, bytes));
      std::ofstream(MarksPath(), std::ios::binary)
          .write(reinterpret_cast<const char*>(bytes.data()),
                 static_cast<std::streamsize>(bytes.size()));
    }
    if (c.load) {
      ASSERT_TRUE(Load());
    } else {
      host_ = new CAdvScript();
    }
    host_->readMarks[g_dataFolder + "scripts\\a.txt"].insert(1);
    EndHost();

    std::ifstream in(MarksPath(), std::ios::binary);
    const std::string after((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (c.before == damaged.c_str()) {
      // The damaged file is kept aside, and nothing is written in its place.
      std::ifstream aside(DamagedCopyName(MarksPath(), 0), std::ios::binary);
      const std::string kept((std::istreambuf_iterator<char>(aside)),
                             std::istreambuf_iterator<char>());
      EXPECT_EQ(kept, damaged);
      EXPECT_TRUE(after.empty());
    } else if (!c.load) {
      EXPECT_FALSE(std::filesystem::exists(MarksPath()));
    } else {
      ReadMarks marks;
      ASSERT_TRUE(DecodeReadMarksFile(reinterpret_cast<const uint8_t*>(after.data()), after.size(),
                                      marks, "test"));
      std::unordered_set<int32_t> expected{1};
      if (c.before) expected.insert(0);
      EXPECT_EQ(marks[g_dataFolder + "scripts\\a.txt"], expected);
    }
  }
}

TEST_F(StartupLoadTest, AReadMarksFileThatCannotBeWrittenIsReported) {
  Write("scripts\\a.txt", "END\r\n");
  WriteList({"a.txt"});
  // The user data folder is a file: nothing can be written below it.
  std::ofstream(folder_ / "blocked", std::ios::binary) << "x";
  g_userDataFolder = (folder_ / "blocked").string() + "/";
  ASSERT_TRUE(Load());
  g_debugSystem->logPanel.Clear();
  EndHost();
  EXPECT_TRUE(Logged(std::string(kReadMarksFileName) + " File Write Error."));
  g_userDataFolder = folder_.string() + "/";
}

}  // namespace
