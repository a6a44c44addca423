// The backlog on a headless main object: the entry limit, the name block, the slide and its
// reversal, voice replay from the mark, and the jump: its snapshot, the dialog and the cut back.
#include "adv/backlog/backlog_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "adv/adv_main_links.h"
#include "adv/adv_script.h"
#include "adv/state/snapshot_expand.h"
#include "app/main_fixture.h"
#include "base/float_to_int.h"
#include "base/log.h"
#include "base/task.h"
#include "debug/debug_system.h"
#include "io/button_set.h"
#include "kit/draw.h"
#include "kit/input.h"
#include "kit/sound.h"
#include "kit/testing.h"
#include "script/interpreter/script_host.h"
#include "settings/lz4_block.h"
#include "settings/save/game_data.h"
#include "settings/save/game_save_record.h"
#include "support/game_globals.h"
#include "support/pixels.h"
#include "support/temp_folder.h"
#include "support/wav_writer.h"
#include "system/dialog/dialog_manager.h"

namespace {

constexpr int32_t kJumpMarkY = 5;

class BacklogTest : public MainFixture {
 protected:
  void SetUp() override {
    MainFixture::SetUp();
    std::filesystem::create_directories(game_.Path() / "data/kuv/backlog");
    std::filesystem::create_directories(game_.Path() / "data/cg");
    WritePng(game_ / "data/kuv/backlog/voice.png", 16, 16, KitPixel{0, 200, 0, 255});
    WritePng(game_ / "data/kuv/backlog/jump.png", 16, 16, KitPixel{0, 0, 200, 255});
    WritePng(game_ / "data/cg/room.png", 8, 8, KitPixel{200, 0, 0, 255});
    game_.Write("data/kuv/backlog/backlog.xml",
                "<backlogwindow x=\"0\">"
                "<font x=\"40\" size=\"16\"/><name size=\"16\"/>"
                "<button><voiceswitch x=\"4\" y=\"0\" normal=\"voice.png\"/>"
                "<backlogjump x=\"20\" y=\"5\" normal=\"jump.png\"/></button>"
                "</backlogwindow>");
    const std::string voice = MakeMonoWav(std::vector<int16_t>(96000, 1000));
    game_.Write("data/voice/a01.ogg", voice);
    game_.Write("data/voice/a02.ogg", voice);
    settings_->backlogFile = "kuv\\backlog\\backlog.xml";
    settings_->backlogFolder = "kuv\\backlog\\";
    host_ = new CAdvScript();
    main_->script = host_;
    backlog_ = host_->backlogWindow;
    ASSERT_NE(backlog_, nullptr);
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) main_->Frame(true);
  }
  void Press(int key) {
    KitTestKeyDown(key);
    Frames(1);
    KitTestKeyUp(key);
    Frames(1);
  }
  // Opens the backlog and lets it slide in all the way.
  void OpenFully() {
    backlog_->Open();
    Frames(CBacklogWindow::kSlideFrames + 1);
  }
  // Points at a mark of an entry as the open list shows it.
  void PointAt(const BacklogEntry& entry, int32_t markX, int32_t markY) {
    const int32_t scroll = TruncateToInt(backlog_->buttonSet->scrollY);
    const int32_t left = backlog_->textX + backlog_->x;
    KitTestSetMousePoint(markX + left + 2, entry.y - scroll + markY + 2);
  }
  // What the log has taken so far.
  static std::string LogText() {
    return g_debugSystem ? std::string(g_debugSystem->logPanel.Text()) : g_pendingLogText;
  }
  CDialogManager* OpenDialog() const {
    CDialogManager* found = nullptr;
    WalkTasks([&](Task* task) {
      if (task->kind == CDialogManager::kKind) found = static_cast<CDialogManager*>(task);
    });
    return found;
  }
  static const GameSaveRecord* Expand(const KeptSnapshot& snapshot, std::vector<uint8_t>& bytes) {
    if (!ExpandKeptRecord(snapshot, bytes) || bytes.size() != kGameSaveRecordSize) return nullptr;
    return reinterpret_cast<const GameSaveRecord*>(bytes.data());
  }

  TempFolder game_{"backlog", true};
  DataFolders folders_{"data"};
  CAdvScript* host_ = nullptr;  // owned by the main object
  CBacklogWindow* backlog_ = nullptr;
};

TEST_F(BacklogTest, TheThousandAndFirstEntryDropsTheOldest) {
  for (int i = 0; i < 1000; ++i) backlog_->AddPlainEntry(0, "line " + std::to_string(i));
  ASSERT_EQ(backlog_->entries.size(), 1000u);
  const int32_t firstHeight = backlog_->entries[1].y - backlog_->entries[0].y;
  const int32_t heightBefore = backlog_->runningHeight;
  backlog_->AddPlainEntry(0, "line 1000");
  ASSERT_EQ(backlog_->entries.size(), 1000u);
  EXPECT_EQ(backlog_->entries.front().message, "line 1");
  EXPECT_EQ(backlog_->entries.front().y, CBacklogWindow::kListTop);
  EXPECT_EQ(backlog_->entries.back().message, "line 1000");
  // Every line is one line high: the list grew by what it lost.
  EXPECT_EQ(backlog_->entries.back().y, heightBefore - firstHeight);
  EXPECT_EQ(backlog_->runningHeight, heightBefore);
}

// A screen tall enough for two lines without scrolling.
class TallBacklogTest : public BacklogTest {
 protected:
  TallBacklogTest() { height_ = 480; }
};

TEST_F(TallBacklogTest, EachLineIsDrawnInItsOwnColour) {
  backlog_->AddEntry(GetColor(255, 0, 0), {}, "赤赤赤赤赤赤", "A");
  backlog_->AddEntry(GetColor(0, 255, 0), {}, "緑緑緑緑緑緑", "B");
  OpenFully();
  Frames(2);
  // Dots of a colour within the band of each entry.
  const auto count = [this](int32_t top, int32_t bottom, int r, int g) {
    int dots = 0;
    for (int32_t y = std::max(top, 0); y < std::min(bottom, height_); ++y) {
      for (int32_t x = 0; x < kWidth; ++x) {
        const KitPixel p = KitTestReadPixel(screen_, x, y);
        if (std::abs(p.r - r) < 40 && std::abs(p.g - g) < 40 && p.b < 40) ++dots;
      }
    }
    return dots;
  };
  ASSERT_EQ(TruncateToInt(backlog_->buttonSet->scrollY), 0);
  const int32_t first = backlog_->entries[0].y, second = backlog_->entries[1].y;

  const int32_t end = second + (second - first);
  EXPECT_GT(count(first, second, 255, 0), 10);
  EXPECT_EQ(count(first, second, 0, 255), 0);
  EXPECT_GT(count(second, end, 0, 255), 10);
  EXPECT_EQ(count(second, end, 255, 0), 0);
}

TEST_F(BacklogTest, TheNameBlockPushesMessageAndJumpMarkDown) {
  backlog_->AddPlainEntry(0, "narration");
  backlog_->AddEntry(0, {}, "said", "Aki");
  const BacklogEntry& plain = backlog_->entries[0];
  const BacklogEntry& spoken = backlog_->entries[1];
  EXPECT_EQ(plain.messageY, 0);
  EXPECT_EQ(plain.jumpMarkY, kJumpMarkY);
  const CText& name = backlog_->nameText;
  const int32_t block = TruncateToInt(static_cast<float>(name.size + name.lineGap) *
                                      static_cast<float>(name.lineIndex + 1) * name.sizeScale);
  EXPECT_GT(block, 0);
  EXPECT_EQ(spoken.messageY, block);
  EXPECT_EQ(spoken.jumpMarkY, kJumpMarkY + block);
  EXPECT_EQ(backlog_->runningHeight - spoken.y,
            spoken.messageY + backlog_->messageText.textHeight + 32);
}

TEST_F(BacklogTest, CancelEarlyInTheOpeningReversesLaterRunsTheWholeClose) {
  struct Case {
    int openFrames;  // frames before the frame in which cancel goes down
    int framesToHide;
  };
  for (const Case& c : {Case{9, 20}, Case{24, 30}}) {
    SCOPED_TRACE(c.openFrames);
    backlog_->Open();
    EXPECT_EQ(*g_scriptMain.systemScreenOpen, 1);
    Frames(c.openFrames);
    KitTestKeyDown(kKeyX);
    Frames(1);
    KitTestKeyUp(kKeyX);
    EXPECT_EQ(backlog_->state, CBacklogWindow::kClosing);
    EXPECT_EQ(*g_scriptMain.systemScreenOpen, 0);
    Frames(c.framesToHide - 1);
    EXPECT_TRUE(backlog_->IsVisible());
    Frames(1);
    EXPECT_FALSE(backlog_->IsVisible());
    EXPECT_EQ(backlog_->slideY, kHeight);
  }
}

TEST_F(BacklogTest, TheVoiceMarkPlaysTheLinesVoicesAgain) {
  backlog_->AddEntry(0, {"voice\\a01.ogg", "voice\\a02.ogg"}, "hello", "Aki");
  backlog_->AddPlainEntry(0, "no voice here");
  OpenFully();
  for (int channel : {0, 1}) main_->voice[static_cast<size_t>(channel)].Stop();
  PointAt(backlog_->entries[0], backlog_->entries[0].voiceMarkX, backlog_->entries[0].voiceMarkY);
  Press(kKeyZ);
  for (int channel : {0, 1}) {
    const CVoiceObject& voice = main_->voice[static_cast<size_t>(channel)].voice;
    EXPECT_TRUE(voice.handle != -1 && CheckSoundMem(voice.handle) == 1) << channel;
  }
  EXPECT_EQ(main_->voice[0].fileName, "A01.OGG");
}

TEST_F(BacklogTest, TheJumpMarkHandsTheSnapshotToTheDialogAndTheJumpCutsTheListBack) {
  options_->enableBacklogJump = true;
  host_->ShowMessage({}, false, "", "Z");
  host_->ShowMessage({}, false, "", "A");
  ASSERT_TRUE(host_->LoadLayer(20, false, false, "cg\\room.png"));
  host_->ShowMessage({}, false, "", "B");
  host_->ShowMessage({}, false, "", "C");
  ASSERT_EQ(backlog_->entries.size(), 4u);

  // Each line keeps the game as it stood before it: the layer is there from B on.
  std::vector<uint8_t> bytes;
  const GameSaveRecord* beforeA = Expand(backlog_->entries[1].snapshot, bytes);
  ASSERT_NE(beforeA, nullptr);
  EXPECT_EQ(beforeA->layers[20].inUse, 0);
  const GameSaveRecord* beforeB = Expand(backlog_->entries[2].snapshot, bytes);
  ASSERT_NE(beforeB, nullptr);
  EXPECT_EQ(beforeB->layers[20].inUse, 1);
  EXPECT_TRUE(backlog_->entries[1].snapshot.Complete());

  OpenFully();
  const BacklogEntry& a = backlog_->entries[1];
  const int32_t aY = a.y;
  PointAt(a, a.jumpMarkX, a.jumpMarkY);
  Press(kKeyZ);
  // The dialog is handed A's snapshot whole: its record as one block, its script data as kept.
  std::string pending;
  ASSERT_NE(g_advMain.backlogJump->gameState, nullptr);
  ASSERT_TRUE(ExpandLz4Block(g_advMain.backlogJump->gameState,
                             static_cast<size_t>(g_advMain.backlogJump->gameStateSize),
                             kGameSaveRecordSize, "test", pending));
  Expand(a.snapshot, bytes);
  EXPECT_TRUE(pending.size() == bytes.size() &&
              std::memcmp(pending.data(), bytes.data(), bytes.size()) == 0);
  EXPECT_EQ(g_advMain.backlogJump->scriptData, a.snapshot.script->data());
  EXPECT_EQ(g_advMain.backlogJump->scriptDataSize, static_cast<int32_t>(a.snapshot.script->size()));
  EXPECT_EQ(backlog_->jumpIndex, 1);
  CDialogManager* dialog = OpenDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->dialogKind, 11);
  EXPECT_EQ(dialog->text, "");
  delete dialog;

  backlog_->DropEntriesAfterJump();
  // The pending jump does not outlive the buffers it points into.
  EXPECT_EQ(g_advMain.backlogJump->gameState, nullptr);
  ASSERT_EQ(backlog_->entries.size(), 1u);
  EXPECT_EQ(backlog_->entries[0].message, "Z");
  EXPECT_EQ(backlog_->runningHeight, aY);
  host_->ShowMessage({}, false, "", "A");
  EXPECT_EQ(backlog_->entries.back().y, aY);
}

TEST_F(BacklogTest, ARecordThatDoesNotFitLeavesTheLineWithoutAJump) {
  options_->enableBacklogJump = true;
  // Noise does not compress: the record's block outgrows its 512,000 bytes.
  std::mt19937 noise(7);
  auto* bytes = reinterpret_cast<uint8_t*>(g_gameData->gameSaveRecord);
  for (size_t i = 0; i < kGameSaveRecordSize; ++i) bytes[i] = static_cast<uint8_t>(noise());
  g_gameData->recordSnapshotSize = 1234;
  backlog_->AddPlainEntry(0, "A");
  const KeptSnapshot& snapshot = backlog_->entries[0].snapshot;
  EXPECT_FALSE(snapshot.Complete());
  EXPECT_EQ(snapshot.key, nullptr);
  EXPECT_TRUE(snapshot.changes.empty());
  EXPECT_EQ(snapshot.script, nullptr);
  EXPECT_EQ(g_gameData->recordSnapshotSize, 0);

  OpenFully();
  const BacklogEntry& a = backlog_->entries[0];
  PointAt(a, a.jumpMarkX, a.jumpMarkY);
  Press(kKeyZ);
  EXPECT_EQ(OpenDialog(), nullptr);
  EXPECT_EQ(g_advMain.backlogJump->gameState, nullptr);
}

TEST_F(BacklogTest, EachLineKeepsItsOwnGameStateAndAThousandTakeLittleMemory) {
  options_->enableBacklogJump = true;
  // A game well under way: values scattered over the record, so that a whole record compresses
  // to a large block (about 100 KB).
  std::mt19937 noise(11);
  auto* bytes = reinterpret_cast<uint8_t*>(g_gameData->gameSaveRecord);
  constexpr size_t kArea = 468619, kAreaSize = 425000;
  for (int i = 0; i < 20000; ++i) bytes[kArea + noise() % kAreaSize] = uint8_t(noise());
  struct Case {
    const char* what;
    size_t lines;
    size_t rewritten;  // bytes each line writes at a place of its own, so the state drifts
    size_t keptBound;
  };
  const Case cases[] = {
      // A whole record for each of 1,000 lines would take about 100 MB.
      {"small steps", 1000, 8, 5'000'000},
      // Each line rewrites a large part of the record: new keys follow each other closely.
      {"large rewrites", 12, 150'000, 12 * 400'000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    backlog_->ClearEntries();
    std::vector<std::pair<size_t, std::vector<uint8_t>>> samples;
    for (size_t line = 0; line < c.lines; ++line) {
      g_gameData->gameSaveRecord->value320 = static_cast<int32_t>(line);
      for (size_t k = 0; k < c.rewritten; ++k) {
        bytes[kArea + (line * 7919 + k) % kAreaSize] = uint8_t(noise());
      }
      backlog_->AddPlainEntry(0, "line");
      if (line % (c.lines / 4) == 0 || line + 1 == c.lines) {
        samples.emplace_back(line, std::vector<uint8_t>(bytes, bytes + kGameSaveRecordSize));
      }
    }
    ASSERT_EQ(backlog_->entries.size(), c.lines);
    EXPECT_LT(backlog_->KeptSnapshotBytes(), c.keptBound);
    std::vector<uint8_t> expanded;
    for (const auto& [line, record] : samples) {
      ASSERT_TRUE(backlog_->entries[line].snapshot.Complete()) << line;
      ASSERT_TRUE(ExpandKeptRecord(backlog_->entries[line].snapshot, expanded)) << line;
      EXPECT_TRUE(expanded == record) << line;
    }
  }
}

// A line shares the script data block of the line before while the script data is the same, and
// makes its own for any change, even one that compares equal (0 turned into -0).
TEST_F(BacklogTest, EachLineKeepsTheScriptDataAsItStoodAndSharesItWhileUnchanged) {
  options_->enableBacklogJump = true;
  ScriptSymbolTable& symbols = g_gameData->scriptSaveData.script.Variable;
  struct Line {
    std::function<void()> change;
    bool sharesBlockBefore;
  };
  const std::vector<Line> lines = {
      {[&] { symbols.SetNumber("X", 0.0); }, false},
      {[] {}, true},
      {[&] { symbols.SetNumber("X", -0.0); }, false},
      {[&] { symbols.SetText("X", "seen"); }, false},
      {[&] { g_gameData->scriptSaveData.saveComment = "comment"; }, false},
      {[] {}, true},
  };
  std::vector<ScriptSaveData> before;
  for (const Line& line : lines) {
    line.change();
    backlog_->AddPlainEntry(0, "line");
    // As the line stored it before keeping it.
    before.push_back(g_gameData->scriptSaveData);
  }
  ASSERT_EQ(backlog_->entries.size(), lines.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(i);
    const KeptSnapshot& kept = backlog_->entries[i].snapshot;
    ASSERT_TRUE(kept.Complete());
    if (i > 0) {
      EXPECT_EQ(kept.script == backlog_->entries[i - 1].snapshot.script,
                lines[i].sharesBlockBefore);
    }
    ScriptSaveData restored;
    ASSERT_TRUE(ExpandScriptSaveData(kept.script->data(), kept.script->size(), restored));
    EXPECT_EQ(restored, before[i]);
    EXPECT_EQ(std::signbit(restored.script.Variable.Find("X")->value),
              std::signbit(before[i].script.Variable.Find("X")->value));
  }
}

// A game of a few thousand symbols whose script data changes between lines in each way it can.
// Every line's snapshot reads back as the script data stood, also after a jump cut the list back
// and the story went on from there; a state goes once no line holds it.
TEST_F(BacklogTest, EachLineGetsBackItsScriptDataWhateverChangedBetweenLines) {
  options_->enableBacklogJump = true;
  ScriptSaveData& data = g_gameData->scriptSaveData;
  ScriptSymbolTable& symbols = data.script.Variable;
  const auto flag = [](int i) { return "F[" + std::to_string(i) + "]"; };
  for (int i = 0; i < 3000; ++i) symbols.SetNumber(flag(i), i);
  const std::vector<std::pair<const char*, std::function<void(int)>>> steps = {
      {"nothing", [](int) {}},
      {"a few numbers",
       [&](int n) {
         for (int k = 0; k < 3; ++k) symbols.SetNumber(flag(n * 31 + k), -n);
       }},
      {"a text and a new name",
       [&](int n) {
         symbols.SetText("NAME", "line " + std::to_string(n));
         symbols.SetNumber("NEW" + std::to_string(n), n);
       }},
      {"zero, then minus zero", [&](int n) { symbols.SetNumber("ZERO", n % 2 ? -0.0 : 0.0); }},
      {"a game loaded in place, with fewer names",
       [&](int n) {
         ScriptSymbolTable loaded;
         for (int i = 0; i < 2500; ++i) loaded.SetNumber(flag(i), i + n);
         symbols = loaded;
       }},
      {"written while iterated",
       [&](int n) {
         for (auto& [name, symbol] : symbols) {
           if (name.size() == 4) symbol.value = n;
         }
       }},
      {"handed out more often than noted",
       [&](int n) {
         for (size_t i = 0; i <= ScriptSymbolTable::kMaxNoted; ++i) symbols.Find(flag(7));
         symbols.Find(flag(8))->value = n;
       }},
      {"outside the symbols",
       [&](int n) {
         data.script.ChoiceName = "choice " + std::to_string(n);
         data.bookmarkNo = n;
       }},
  };
  std::vector<ScriptSaveData> expected;
  const auto play = [&](int round) {
    for (const auto& [what, step] : steps) {
      step(round * 100 + static_cast<int>(expected.size()));
      backlog_->AddPlainEntry(0, what);
      expected.push_back(data);
    }
  };
  // Every line jumped back to, as the jump reads its snapshot.
  const auto check = [&] {
    ASSERT_EQ(backlog_->entries.size(), expected.size());
    std::vector<uint8_t> record, expanded;
    for (size_t i = 0; i < expected.size(); ++i) {
      SCOPED_TRACE(backlog_->entries[i].message + " at " + std::to_string(i));
      BacklogSnapshot view;
      ASSERT_TRUE(ViewKeptSnapshot(backlog_->entries[i].snapshot, record, view));
      ScriptSaveData restored;
      ASSERT_TRUE(ExpandBacklogSnapshot(view, expanded, restored));
      EXPECT_TRUE(restored == expected[i]);
      for (const auto& [name, symbol] : expected[i].script.Variable) {
        const ScriptSymbol* back = restored.script.Variable.Find(name);
        ASSERT_NE(back, nullptr) << name;
        EXPECT_EQ(std::signbit(back->value), std::signbit(symbol.value)) << name;
      }
    }
  };
  play(0);
  play(1);
  check();

  // Back to the sixth line: the game is loaded as it stood, the lines after it go.
  backlog_->jumpIndex = 5;
  backlog_->DropEntriesAfterJump();
  data = expected[5];
  expected.resize(5);
  play(2);
  check();

  // The states go with the lines: a full backlog later, the first is gone.
  std::weak_ptr<KeptScriptState> first = backlog_->entries.front().snapshot.script;
  for (size_t i = 0; i < CBacklogWindow::kMaxEntries; ++i) {
    symbols.SetNumber(flag(static_cast<int>(i)), -1.5);
    backlog_->AddPlainEntry(0, "later");
  }
  EXPECT_TRUE(first.expired());
  EXPECT_LT(backlog_->KeptSnapshotBytes(), 4'000'000u);
}

TEST_F(BacklogTest, ResetHidesTheBacklogAtOnceAndClearsTheChat) {
  OpenFully();
  backlog_->chatLog.entries.emplace_back();
  host_->Reset();
  EXPECT_FALSE(backlog_->IsVisible());
  EXPECT_EQ(backlog_->slideY, kHeight);
  EXPECT_TRUE(backlog_->chatLog.entries.empty());
  EXPECT_TRUE(backlog_->buttonSet->suspended);
}

// A layout whose places or sizes had to be held or are no numbers, or whose back button or scroll
// bar lies off the screen, is taken with one log line for each such value naming the file, the
// element and the value; the backlog still opens and closes over it.
TEST_F(BacklogTest, HostileLayoutValuesAreEachLoggedOnceAndTheBacklogStillWorks) {
  struct Case {
    const char* name;
    std::string xml;
    std::vector<std::string> lines;  // each logged once
  };
  const Case cases[] = {
      {"stripped",
       "<backlogwindow><font/><name/><separator/><button><voiceswitch/><backlogjump/></button>"
       "<back/><scrollbar/><sound/></backlogwindow>",
       {}},
      {"int limits",
       "<backlogwindow x=\"-2147483648\" y=\"2147483647\">"
       "<font x=\"99999999999\" messagex=\"-2147483649\" size=\"99999999999\"/>"
       "<button><voiceswitch x=\"2147483647\"/></button></backlogwindow>",
       {"backlog.xml: <backlogwindow x=\"-2147483648\"> is out of range; -16777216 is used",
        "backlog.xml: <backlogwindow y=\"2147483647\"> is out of range; 16777216 is used",
        "backlog.xml: <font x=\"99999999999\"> is out of range; 16777216 is used",
        "backlog.xml: <font messagex=\"-2147483649\"> is out of range; -16777216 is used",
        "backlog.xml: <font size=\"99999999999\"> is out of range;",
        "backlog.xml: <voiceswitch x=\"2147483647\"> is out of range; 16777216 is used"}},
      {"negative sizes",
       "<backlogwindow><font width=\"-5\" size=\"-3\"/><separator width=\"0\"/></backlogwindow>",
       // 7/10 of the screen's width, and the screen's width.
       {"backlog.xml: <font width=\"-5\"> is out of range; 224 is used",
        "backlog.xml: <font size=\"-3\"> is out of range;",
        "backlog.xml: <separator width=\"0\"> is out of range; 320 is used"}},
      {"back button past the right edge",
       "<backlogwindow><back x=\"320\" y=\"0\" file=\"jump.png\"/></backlogwindow>",
       {"backlog.xml: <back> at x 320, y 0 (16 x 16) lies wholly off the 320 x 240 screen"}},
      {"back button above the top edge",
       "<backlogwindow><back x=\"0\" y=\"-16\" file=\"jump.png\"/></backlogwindow>",
       {"backlog.xml: <back> at x 0, y -16 (16 x 16) lies wholly off the 320 x 240 screen"}},
      {"scroll bar past the bottom edge, back button at no number",
       "<backlogwindow><scrollbar x=\"0\" y=\"240\" file=\"jump.png\"/>"
       "<back x=\"1e20\" y=\"NaN\" file=\"jump.png\"/></backlogwindow>",
       {"backlog.xml: <scrollbar> at x 0, y 240 (16 x 16) lies wholly off the 320 x 240 screen",
        "backlog.xml: <back x=\"1e20\"> is not a whole number; 1 is used instead",
        "backlog.xml: <back y=\"NaN\"> is not a whole number; 0 is used instead"}},
      {"font sizes that are no whole numbers",
       "<backlogwindow><font size=\"1e20\"/><name size=\"abc\"/></backlogwindow>",
       {"backlog.xml: <font size=\"1e20\"> is not a whole number;",
        "backlog.xml: <name size=\"abc\"> is not a whole number;"}},
      {"back button one dot on the screen",
       "<backlogwindow><back x=\"-15\" y=\"239\" file=\"jump.png\"/></backlogwindow>",
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    game_.Write("data/kuv/backlog/backlog.xml", c.xml);
    const size_t from = LogText().size();
    auto* backlog = new CBacklogWindow();
    const std::string logged = LogText().substr(from);
    const auto count = [&](const std::string& text) {
      size_t n = 0;
      for (size_t at = logged.find(text); at != std::string::npos; at = logged.find(text, at + 1))
        ++n;
      return n;
    };
    for (const std::string& line : c.lines) EXPECT_EQ(count(line), 1u) << line << "\n" << logged;
    EXPECT_EQ(count("is out of range") + count("is not a whole number") + count("lies wholly off"),
              c.lines.size())
        << logged;
    backlog->AddPlainEntry(0xFFFFFF, "line");
    backlog->Open();
    for (int frame = 0; frame <= CBacklogWindow::kSlideFrames; ++frame) {
      backlog->Update();
      backlog->Draw();
    }
    EXPECT_TRUE(backlog->IsVisible());
    backlog->Close();
    for (int frame = 0; frame <= CBacklogWindow::kSlideFrames; ++frame) {
      backlog->Update();
      backlog->Draw();
    }
    EXPECT_FALSE(backlog->IsVisible());
    delete backlog;
    Frames(2);
  }
}

}  // namespace
