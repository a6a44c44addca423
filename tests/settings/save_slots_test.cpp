#include <gtest/gtest.h>
#include <lz4.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/files/folders.h"
#include "base/log.h"
#include "base/lzss.h"
#include "base/task.h"
#include "card/card_master.h"
#include "card/card_services.h"
#include "kit/kit_fixture.h"
#include "settings/lz4_block.h"
#include "settings/save/game_data.h"
#include "settings/save/slot_commit.h"
#include "support/bytes.h"
#include "support/game_globals.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> RecordBytes(const CGameData& data) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(data.gameSaveRecord);
  return std::vector<uint8_t>(bytes, bytes + kGameSaveRecordSize);
}

// Slot file bytes from header words and a payload.
std::vector<uint8_t> SlotFile(uint32_t compressed, uint32_t rawSize, uint32_t payloadLength,
                              const std::vector<uint8_t>& payload, const char* magic = "tlz") {
  std::vector<uint8_t> file(24, 0);
  std::memcpy(file.data(), magic, 4);
  std::memcpy(file.data() + 12, &compressed, 4);
  std::memcpy(file.data() + 16, &rawSize, 4);
  std::memcpy(file.data() + 20, &payloadLength, 4);
  file.insert(file.end(), payload.begin(), payload.end());
  return file;
}

// Marks a game state in both halves and the card collection, so a load can be told apart from
// what it replaced.
void MarkState(CGameData& data, int32_t mark) {
  data.gameSaveRecord->moneyState.money = mark;
  data.gameSaveRecord->layers[9].value747 = mark * 3;
  std::memset(data.gameSaveRecord->scriptButtons[1].text1, mark & 0xFF, 200);
  data.scriptSaveData.saveTitle = "game " + std::to_string(mark);
  data.scriptSaveData.script.Variable.SetNumber("MARK", mark);
  data.saveCardDeck.ids = {mark};
}

// Runs `work` in a child process that is killed (SIGKILL) just before its file-system step
// number `killAt` (from 0) of a slot commit or recovery. True when it was killed there; false
// when it got through every step and `work` succeeded.
bool RunInChildKilledAtStep(int killAt, const std::function<bool()>& work) {
  const pid_t child = fork();
  if (child == 0) {
    int steps = 0;
    SetSlotFileStepHook([&] {
      if (steps++ == killAt) std::raise(SIGKILL);
      return true;
    });
    _exit(work() ? 0 : 1);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) {
    ADD_FAILURE() << "no child process";
    return false;
  }
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) return true;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child failed unkilled";
  return false;
}

// Makes the file system refuse step `refused` (from 0) of the slot commits and recoveries that
// follow, or with `andAfter` every step from there on; `steps` counts the steps asked for.
void RefuseSlotStep(int refused, bool andAfter, int& steps) {
  steps = 0;
  SetSlotFileStepHook([refused, andAfter, &steps] {
    const int step = steps++;
    return andAfter ? step < refused : step != refused;
  });
}

class GraphicConfigStandIn : public Task {
 public:
  GraphicConfigStandIn() : Task(1.0f) { kind = kConfigScreenKind; }
  void Update() override {}
  void Draw() override {}
};

class SaveSlots : public KitFixture {
 public:
  void SetUp() override {
    KitFixture::SetUp();
    SetBackBufferSize(800, 600);
    PaintScreen(10, 20, 30);
    g_saveDataFolder = dir_.string() + "/";
    game_ = std::make_unique<CGameData>();
    g_gameData = game_.get();
  }
  void TearDown() override {
    SetSlotFileStepHook(nullptr);
    SetCardServices(nullptr, nullptr);
    g_gameData = nullptr;
    game_.reset();
    g_saveDataFolder.clear();
    KitFixture::TearDown();
  }

  // Fills the back buffer: the left half in one colour, the right half in its inverse.
  static void PaintScreen(uint8_t r, uint8_t g, uint8_t b) {
    for (int y = 0; y < 600; ++y) {
      for (int x = 0; x < 800; ++x) {
        const bool left = x < 400;
        KitTestWritePixel(
            DX_SCREEN_BACK, x, y,
            left ? KitPixel{r, g, b, 255}
                 : KitPixel{uint8_t(255 - r), uint8_t(255 - g), uint8_t(255 - b), 255});
      }
    }
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  bool Exists(const std::string& name) const { return fs::exists(dir_ / name); }
  std::vector<uint8_t> Read(const std::string& name) const { return ReadBytes(dir_ / name); }
  void Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    WriteBytes(dir_ / name, bytes);
  }
  std::vector<std::string> Listing() const { return folder_.Listing(); }
  // Every file of the save folder with its bytes, and the folder put back to such a state.
  std::map<std::string, Bytes> Snapshot() const {
    std::map<std::string, Bytes> files;
    for (const std::string& name : Listing()) files[name] = Read(name);
    return files;
  }
  void Restore(const std::map<std::string, Bytes>& files) const {
    for (const std::string& name : Listing()) fs::remove_all(dir_ / name);
    for (const auto& [name, bytes] : files) Write(name, bytes);
  }

  // Slot 6 saved at mark 1 with its card collection, then the running game moved on to mark 2
  // with a new thumbnail. The save folder as the earlier save left it.
  std::map<std::string, Bytes> EarlierSaveThenNewGame(CardDatabase& cards) {
    SetCardServices(&cards, nullptr);
    MarkState(*game_, 1);
    EXPECT_TRUE(game_->SaveSlot(6));
    std::map<std::string, Bytes> earlier = Snapshot();
    MarkState(*game_, 2);
    PaintScreen(200, 100, 0);
    game_->CaptureThumbnail();
    return earlier;
  }

  TempFolder folder_{"save_slots"};
  const fs::path& dir_ = folder_.Path();
  LogCapture log_;
  std::unique_ptr<CGameData> game_;
};

TEST_F(SaveSlots, SlotFileIsAHeaderAndTheLzssBlock) {
  MarkState(*game_, 7);
  ASSERT_TRUE(game_->SaveSlot(1));
  const std::vector<uint8_t> file = Read("slot001.tss");
  ASSERT_GT(file.size(), 24u);
  const std::vector<uint8_t> header(file.begin(), file.begin() + 24);
  uint32_t payloadLength = static_cast<uint32_t>(file.size() - 24);
  EXPECT_EQ(header, SlotFile(1, 929339, payloadLength, {}));
  std::vector<uint8_t> block(kGameSaveRecordSize);
  auto state = std::make_unique<LzssState>();
  ASSERT_EQ(LzssDecode(*state, file.data() + 24, payloadLength, block.data(), block.size()), 0);
  EXPECT_EQ(block, RecordBytes(*game_));
  // "%04d/%02d/%02d %02d:%02d"
  const std::string date = game_->gameSaveRecord->saveDate;
  ASSERT_EQ(date.size(), 16u);
  for (size_t i = 0; i < date.size(); ++i) {
    SCOPED_TRACE(date);
    const char expected = i == 4 || i == 7 ? '/' : i == 10 ? ' ' : i == 13 ? ':' : '0';
    if (expected == '0') {
      EXPECT_TRUE(date[i] >= '0' && date[i] <= '9');
    } else {
      EXPECT_EQ(date[i], expected);
    }
  }
}

TEST_F(SaveSlots, IncompressibleBlockIsStoredRaw) {
  uint32_t seed = 1;
  auto* bytes = reinterpret_cast<uint8_t*>(game_->gameSaveRecord);
  for (size_t i = 64; i < kGameSaveRecordSize; ++i) {
    seed = seed * 1664525u + 1013904223u;
    bytes[i] = static_cast<uint8_t>(seed >> 24);
  }
  ASSERT_TRUE(game_->WriteSlotFile("slot002.tss", false));
  const std::vector<uint8_t> file = Read("slot002.tss");
  ASSERT_EQ(file.size(), 24 + kGameSaveRecordSize);
  EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.begin() + 24), SlotFile(0, 929339, 929339, {}));
  EXPECT_EQ(std::vector<uint8_t>(file.begin() + 24, file.end()), RecordBytes(*game_));
  EXPECT_FALSE(Exists("slot002.jpg"));
}

TEST_F(SaveSlots, ScriptDataFileIsOneLz4BlockOfTheStampedRecord) {
  MarkState(*game_, 3);
  ASSERT_TRUE(game_->SaveSlot(1));
  const std::vector<uint8_t> block = Read("slot001.tss2");
  ScriptSaveData back;
  ASSERT_TRUE(ExpandScriptSaveData(block.data(), block.size(), back));
  EXPECT_EQ(back, game_->scriptSaveData);
  EXPECT_GE(back.timeStamp.Year, 2024);
  EXPECT_GE(back.timeStamp.Mon, 1);
}

// A large game's table, far past what a save once held (about 14,000 such symbols), saves and
// loads back exactly.
TEST_F(SaveSlots, FiftyThousandSymbolsSaveAndLoadBackExactly) {
  ScriptSymbolTable& table = game_->scriptSaveData.script.Variable;
  for (int i = 0; i < 50000; ++i) {
    const std::string name = "SCENE" + std::to_string(i / 100) + "_FLAG[" + std::to_string(i) + "]";
    if (i % 5 == 0) {
      table.SetText(name, "choice " + std::to_string(i) + " \"seen\"");
    } else {
      table.SetNumber(name, i % 3 == 0 ? i / 7.0 : -i * 1.0e10);
    }
  }
  ASSERT_GT(BuildScriptSaveDataText(game_->scriptSaveData).size(), std::size_t{4096000});
  ASSERT_TRUE(game_->SaveSlot(9));
  CGameData reader;
  ASSERT_TRUE(reader.LoadSlot(9));
  EXPECT_EQ(reader.scriptSaveData, game_->scriptSaveData);
  EXPECT_EQ(reader.scriptSaveData.script.Variable.Size(), 50000u);
}

TEST_F(SaveSlots, LoadIntoAnotherInstanceRestoresBothHalvesAndLeavesTheRunningGame) {
  MarkState(*game_, 11);
  ASSERT_TRUE(game_->SaveSlot(4));
  const std::vector<uint8_t> saved = RecordBytes(*game_);
  const ScriptSaveData savedScript = game_->scriptSaveData;
  MarkState(*game_, 12);
  const std::vector<uint8_t> running = RecordBytes(*game_);

  CGameData reader;
  ASSERT_TRUE(reader.LoadSlot(4));
  EXPECT_EQ(RecordBytes(reader), saved);
  EXPECT_EQ(reader.scriptSaveData, savedScript);
  EXPECT_EQ(reader.versionMismatch, 0);
  EXPECT_EQ(RecordBytes(*game_), running);
  EXPECT_EQ(game_->scriptSaveData.saveTitle, "game 12");
}

TEST_F(SaveSlots, SlotFilesAreReadOrRefusedByTheirHeader) {
  CGameData writer;
  MarkState(writer, 21);
  const std::vector<uint8_t> full = RecordBytes(writer);
  std::vector<uint8_t> packed;
  auto state = std::make_unique<LzssState>();
  ASSERT_EQ(LzssEncode(*state, full.data(), full.size(), packed), 0);
  const uint32_t packedSize = static_cast<uint32_t>(packed.size());
  std::vector<uint8_t> shortBlock(full.begin(), full.begin() + 1000);
  std::vector<uint8_t> shortExpected = shortBlock;
  shortExpected.resize(kGameSaveRecordSize, 0);
  std::vector<uint8_t> damaged = packed;
  for (size_t i = 0; i < damaged.size(); i += 7) damaged[i] ^= 0x5A;
  std::vector<uint8_t> longRaw = full;
  longRaw.push_back(0);

  struct Case {
    const char* name;
    std::vector<uint8_t> file;
    bool loads;
    std::vector<uint8_t> expected;  // the block after a successful load
    uint8_t versionMismatch;
  };
  const std::vector<Case> cases = {
      {"compressed", SlotFile(1, 929339, packedSize, packed), true, full, 0},
      {"raw whole block", SlotFile(0, 929339, 929339, full), true, full, 0},
      {"raw short payload leaves the rest zero", SlotFile(0, 929339, 1000, shortBlock), true,
       shortExpected, 0},
      {"another magic", SlotFile(1, 929339, packedSize, packed, "abc"), true, full, 0},
      {"any nonzero compressed word", SlotFile(7, 929339, packedSize, packed), true, full, 0},
      {"block of another size", SlotFile(1, 929338, packedSize, packed), false, {}, 1},
      {"empty file", {}, false, {}, 0},
      {"shorter than the header", std::vector<uint8_t>(23, 0), false, {}, 0},
      {"payload length past the end", SlotFile(1, 929339, packedSize + 1, packed), false, {}, 0},
      {"payload length near 4 GiB", SlotFile(0, 929339, 0xFFFFFFFFu, shortBlock), false, {}, 0},
      {"raw payload larger than the block", SlotFile(0, 929339, 929340, longRaw), false, {}, 0},
      {"damaged stream", SlotFile(1, 929339, packedSize, damaged), false, {}, 0},
      {"truncated stream",
       SlotFile(1, 929339, packedSize / 2,
                std::vector<uint8_t>(packed.begin(), packed.begin() + packedSize / 2)),
       false,
       {},
       0},
  };
  ASSERT_TRUE(writer.WriteScriptDataFile(Path("slot008.tss2")));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write("slot008.tss", c.file);
    CGameData reader;
    MarkState(reader, 5);
    reader.versionMismatch = 1 - c.versionMismatch;
    const std::vector<uint8_t> before = RecordBytes(reader);
    const ScriptSaveData beforeScript = reader.scriptSaveData;
    EXPECT_EQ(reader.LoadSlot(8), c.loads);
    EXPECT_EQ(reader.versionMismatch, c.versionMismatch);
    if (c.loads) {
      EXPECT_EQ(RecordBytes(reader), c.expected);
      EXPECT_EQ(reader.scriptSaveData, writer.scriptSaveData);
    } else {
      EXPECT_EQ(RecordBytes(reader), before);
      EXPECT_EQ(reader.scriptSaveData, beforeScript);
    }
  }
}

TEST_F(SaveSlots, OverlongFileOfAnotherVersionIsMarkedWithoutBeingRead) {
  std::vector<uint8_t> file = SlotFile(0, 2000000, 2000000, std::vector<uint8_t>(2000000, 1));
  Write("slot009.tss", file);
  EXPECT_FALSE(game_->ReadSlotFile("slot009.tss"));
  EXPECT_EQ(game_->versionMismatch, 1);
  file = SlotFile(0, 929339, 929339, std::vector<uint8_t>(2000000, 1));
  Write("slot009.tss", file);
  EXPECT_FALSE(game_->ReadSlotFile("slot009.tss"));
  EXPECT_EQ(game_->versionMismatch, 0);
  EXPECT_EQ(+game_->gameSaveRecord->moneyState.money, 3000);
}

TEST_F(SaveSlots, CorruptedAndTruncatedSlotsFailWhileTheOthersStillLoad) {
  for (int slot : {1, 2, 3}) {
    MarkState(*game_, slot);
    ASSERT_TRUE(game_->SaveSlot(slot));
  }
  std::vector<uint8_t> corrupted = Read("slot002.tss");
  for (size_t i = 30; i < corrupted.size(); i += 5)
    corrupted[i] = static_cast<uint8_t>(~corrupted[i]);
  Write("slot002.tss", corrupted);
  std::vector<uint8_t> truncated = Read("slot003.tss");
  truncated.resize(truncated.size() / 3);
  Write("slot003.tss", truncated);

  CGameData reader;
  EXPECT_FALSE(reader.LoadSlot(2));
  EXPECT_FALSE(reader.LoadSlot(3));
  EXPECT_EQ(reader.scriptSaveData.saveTitle, "");
  ASSERT_TRUE(reader.LoadSlot(1));
  EXPECT_EQ(+reader.gameSaveRecord->moneyState.money, 1);
  EXPECT_EQ(reader.scriptSaveData.saveTitle, "game 1");
}

TEST_F(SaveSlots, MissingSlotFails) {
  EXPECT_FALSE(game_->LoadSlot(77));
  EXPECT_EQ(game_->versionMismatch, 0);
}

TEST_F(SaveSlots, AFileMissingOrBrokenFailsTheLoadAndChangesNothing) {
  CardDatabase cards;
  SetCardServices(&cards, nullptr);
  struct Case {
    const char* name;
    void (*breakIt)(const SaveSlots&);
  };
  const std::vector<Case> cases = {
      {"script data missing", [](const SaveSlots& t) { fs::remove(t.dir_ / "slot005.tss2"); }},
      {"script data not an LZ4 block",
       [](const SaveSlots& t) {
         t.Write("slot005.tss2", {0xF0, 0xFF, 1});
       }},
      {"script data empty", [](const SaveSlots& t) { t.Write("slot005.tss2", {}); }},
      {"script data not JSON",
       [](const SaveSlots& t) {
         std::vector<uint8_t> block;
         CompressLz4Block("{\"root\": [", kScriptSaveDataLz4Bound, "test", block);
         t.Write("slot005.tss2", block);
       }},
      {"script data claiming more than a save can hold",
       [](const SaveSlots& t) {
         const std::string text(kScriptSaveDataLz4Bound + 1, ' ');
         std::vector<uint8_t> block(LZ4_COMPRESSBOUND(text.size()));
         block.resize(LZ4_compress_default(text.data(), reinterpret_cast<char*>(block.data()),
                                           static_cast<int>(text.size()),
                                           static_cast<int>(block.size())));
         t.Write("slot005.tss2", block);
       }},
      {"card collection not JSON",
       [](const SaveSlots& t) {
         t.Write("player_5.json", {'{', '"', 'd'});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MarkState(*game_, 31);
    ASSERT_TRUE(game_->SaveSlot(5));
    c.breakIt(*this);
    MarkState(*game_, 32);
    const std::vector<uint8_t> before = RecordBytes(*game_);
    const ScriptSaveData beforeScript = game_->scriptSaveData;
    EXPECT_FALSE(game_->LoadSlot(5));
    EXPECT_EQ(RecordBytes(*game_), before);
    EXPECT_EQ(game_->scriptSaveData, beforeScript);
    EXPECT_EQ(game_->saveCardDeck.ids, (std::vector<int32_t>{32}));
  }
}

TEST_F(SaveSlots, AFolderInPlaceOfAFileOfTheSlotFailsTheLoadAndSaysSo) {
  CardDatabase cards;
  SetCardServices(&cards, nullptr);
  for (const char* name : {"slot005.tss", "slot005.tss2", "player_5.json"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(game_->SaveSlot(5));
    fs::remove(dir_ / name);
    fs::create_directory(dir_ / name);
    g_pendingLogText.clear();
    EXPECT_FALSE(game_->LoadSlot(5));
    EXPECT_NE(g_pendingLogText.find(std::string(name) + ": is not a file"), std::string::npos)
        << g_pendingLogText;
    fs::remove(dir_ / name);
  }
}

TEST_F(SaveSlots, ReadScriptDataFileKeepsTheRecordWhenTheFileIsBad) {
  game_->scriptSaveData.saveTitle = "kept";
  EXPECT_FALSE(game_->ReadScriptDataFile(Path("none.tss2")));
  Write("bad.tss2", {1, 2, 3, 4});
  EXPECT_FALSE(game_->ReadScriptDataFile(Path("bad.tss2")));
  EXPECT_NE(g_pendingLogText.find("セーブデータの展開に失敗しました"), std::string::npos);
  EXPECT_EQ(game_->scriptSaveData.saveTitle, "kept");
}

TEST_F(SaveSlots, DeleteRemovesEveryFileOfTheSlotOnly) {
  CardDatabase cards;
  SetCardServices(&cards, nullptr);
  ASSERT_TRUE(game_->SaveSlot(3));
  ASSERT_TRUE(game_->SaveSlot(4));
  for (const char* name : {"slot003.tss", "slot003.tss2", "slot003.jpg", "player_3.json"}) {
    EXPECT_TRUE(Exists(name)) << name;
  }
  EXPECT_TRUE(game_->DeleteSlot(3));
  EXPECT_EQ(Listing(), (std::vector<std::string>{"player_4.json", "slot004.jpg", "slot004.tss",
                                                 "slot004.tss2"}));
  EXPECT_TRUE(game_->DeleteSlot(3)) << "deleting what is gone still succeeds";
}

// A save cut off with its files moved aside (journal, ".old" and ".new" copies left), and a
// stray temporary: a delete refused at any one step, or at every step, either removes the slot
// and all beside it for good, or fails, and then the next load recovers the earlier save byte
// for byte; a slot file that did go cannot come back.
TEST_F(SaveSlots, DeleteAfterAnInterruptedSaveIsWholeOrFails) {
  CardDatabase cards;
  const std::map<std::string, Bytes> earlier = EarlierSaveThenNewGame(cards);
  // The disk goes bad part-way through a save: the undo cannot run either.
  std::map<std::string, Bytes> interrupted;
  for (int refusedFrom = 0; interrupted.empty(); ++refusedFrom) {
    Restore(earlier);
    int steps = 0;
    RefuseSlotStep(refusedFrom, true, steps);
    ASSERT_FALSE(game_->SaveSlot(6));
    SetSlotFileStepHook(nullptr);
    const std::map<std::string, Bytes> cut = Snapshot();
    if (cut.contains("slot006.tss.commit") && cut.contains("slot006.tss2.old") &&
        cut.contains("player_6.json.new")) {
      interrupted = cut;
    }
  }
  interrupted["slot006.tss.tmp"] = {1, 2, 3};

  for (bool everyStep : {false, true}) {
    for (int refused = 0;; ++refused) {
      SCOPED_TRACE((everyStep ? "every step from " : "step ") + std::to_string(refused));
      Restore(interrupted);
      int steps = 0;
      RefuseSlotStep(refused, everyStep, steps);
      const bool deleted = game_->DeleteSlot(6);
      SetSlotFileStepHook(nullptr);
      const bool slotFileGone = !Exists("slot006.tss");
      CGameData reader;
      const bool loads = reader.LoadSlot(6);
      if (deleted) {
        EXPECT_FALSE(loads);
        EXPECT_EQ(Listing(), std::vector<std::string>{});
      } else if (slotFileGone) {
        EXPECT_FALSE(loads) << "a deleted slot came back";
        EXPECT_TRUE(game_->DeleteSlot(6)) << "a repeat removes what is left";
        EXPECT_EQ(Listing(), std::vector<std::string>{});
      } else {
        ASSERT_TRUE(loads);
        EXPECT_EQ(+reader.gameSaveRecord->moneyState.money, 1);
        std::map<std::string, Bytes> recovered = Snapshot();
        recovered.erase("slot006.tss.tmp");
        EXPECT_TRUE(recovered == earlier) << "not the earlier save byte for byte";
      }
      if (steps <= refused) {
        EXPECT_TRUE(deleted);
        break;
      }
    }
  }
}

TEST_F(SaveSlots, CardCollectionTravelsWithTheSlotOnceCardDataIsLoaded) {
  game_->saveCardDeck.ids = {5, 5, 9};
  game_->saveCardDeck.title = "mine";
  ASSERT_TRUE(game_->SaveSlot(6));
  EXPECT_FALSE(Exists("player_6.json")) << "no card data loaded this run";

  CardDatabase cards;
  SetCardServices(&cards, nullptr);
  ASSERT_TRUE(game_->SaveSlot(6));
  CGameData reader;
  reader.saveCardDeck.ids = {1};
  ASSERT_TRUE(reader.LoadSlot(6));
  EXPECT_EQ(reader.saveCardDeck.ids, (std::vector<int32_t>{5, 5, 9}));
  EXPECT_EQ(reader.saveCardDeck.title, "mine");

  // Saved again in a run without card data: the old collection does not belong to this save.
  SetCardServices(nullptr, nullptr);
  ASSERT_TRUE(game_->SaveSlot(6));
  EXPECT_FALSE(Exists("player_6.json"));
}

// A slot saved without card data has no collection of its own; the running game's must not
// carry over into it.
TEST_F(SaveSlots, LoadingASlotWithoutACardFileEmptiesTheCollection) {
  MarkState(*game_, 61);
  ASSERT_TRUE(game_->SaveSlot(6));
  ASSERT_FALSE(Exists("player_6.json"));
  CardDatabase cards;
  SetCardServices(&cards, nullptr);
  game_->saveCardDeck.ids = {4, 4};
  game_->saveCardDeck.title = "running";
  game_->saveCardDeck.version = 3;
  ASSERT_TRUE(game_->LoadSlot(6));
  EXPECT_TRUE(game_->saveCardDeck.ids.empty());
  EXPECT_EQ(game_->saveCardDeck.title, "");
  EXPECT_EQ(game_->saveCardDeck.version, 1);
}

TEST_F(SaveSlots, ThumbnailIsTheScreenShrunkByEight) {
  ASSERT_TRUE(game_->SaveSlot(1));
  EXPECT_EQ(game_->GetThumbnailPath(1), g_saveDataFolder + "slot001.jpg");
  EXPECT_EQ(game_->thumbnailCaptured, 1);
  const int thumbnail = LoadGraph(game_->GetThumbnailPath(1).c_str());
  ASSERT_NE(thumbnail, -1);
  int w = 0, h = 0;
  GetGraphSize(thumbnail, &w, &h);
  EXPECT_EQ(w, 100);
  EXPECT_EQ(h, 75);
  for (auto [x, expected] :
       {std::pair{10, KitPixel{10, 20, 30, 255}}, std::pair{90, KitPixel{245, 235, 225, 255}}}) {
    const KitPixel p = KitTestReadPixel(thumbnail, x, 40);
    EXPECT_NEAR(p.r, expected.r, 4);
    EXPECT_NEAR(p.g, expected.g, 4);
    EXPECT_NEAR(p.b, expected.b, 4);
  }
}

TEST_F(SaveSlots, ThumbnailPathReplacesTheSlotExtension) {
  struct Case {
    const char* extension;
    int slot;
    const char* name;
  };
  for (const Case& c : {Case{"tss", 1, "slot001.jpg"}, Case{"SAV", 12, "slot012.jpg"},
                        Case{"dat", 999, "slot999.jpg"}}) {
    SCOPED_TRACE(c.extension);
    CGameData data(c.extension);
    EXPECT_EQ(data.GetThumbnailPath(c.slot), g_saveDataFolder + c.name);
  }
}

TEST_F(SaveSlots, ThumbnailNeverReplacesASlotFileNamedLikeIt) {
  CGameData data("jpg");
  MarkState(data, 51);
  ASSERT_TRUE(data.SaveSlot(1));
  EXPECT_EQ(Listing(), (std::vector<std::string>{"slot001.jpg", "slot001.jpg2"}));
  CGameData reader("jpg");
  ASSERT_TRUE(reader.LoadSlot(1));
  EXPECT_EQ(reader.scriptSaveData.saveTitle, "game 51");
}

TEST_F(SaveSlots, WithoutAThumbnailScreenASaveWritesNoThumbnail) {
  // A screen the kit could not make.
  game_->thumbnailScreen.Release();
  game_->CaptureThumbnail();
  EXPECT_EQ(game_->thumbnailCaptured, 0);
  ASSERT_TRUE(game_->SaveSlot(4));
  EXPECT_EQ(Listing(), (std::vector<std::string>{"slot004.tss", "slot004.tss2"}));
}

TEST_F(SaveSlots, ThumbnailStaysTheSameUntilTheNextCapture) {
  ASSERT_TRUE(game_->SaveSlot(5));
  const std::vector<uint8_t> first = Read("slot005.jpg");
  PaintScreen(200, 100, 0);
  ASSERT_TRUE(game_->SaveSlot(5));
  EXPECT_EQ(Read("slot005.jpg"), first);
  game_->CaptureThumbnail();
  ASSERT_TRUE(game_->SaveSlot(5));
  EXPECT_NE(Read("slot005.jpg"), first);
}

TEST_F(SaveSlots, NoThumbnailIsTakenWhileTheGraphicConfigurationScreenIsOpen) {
  StartTaskSystem();
  Task* screen = new GraphicConfigStandIn;
  game_->CaptureThumbnail();
  EXPECT_EQ(game_->thumbnailCaptured, 0);
  delete screen;
  game_->CaptureThumbnail();
  EXPECT_EQ(game_->thumbnailCaptured, 1);
  ShutdownTaskSystem();
}

TEST_F(SaveSlots, SavingTheStartSnapshotTwiceKeepsOneFilePerName) {
  ASSERT_TRUE(game_->SaveSlot(999));
  ASSERT_TRUE(game_->SaveSlot(999));
  EXPECT_EQ(Listing(), (std::vector<std::string>{"slot999.jpg", "slot999.tss", "slot999.tss2"}));
}

// Each file of a save blocked in turn, by a folder where its temporary file would go.
TEST_F(SaveSlots, FailedWriteIsReportedAndLeavesThePreviousSaveWhole) {
  CardDatabase cards;
  SetCardServices(&cards, nullptr);
  MarkState(*game_, 41);
  game_->saveCardDeck.ids = {1};
  ASSERT_TRUE(game_->SaveSlot(6));
  const std::vector<std::string> names = {"slot006.tss", "slot006.tss2", "slot006.jpg",
                                          "player_6.json"};
  std::vector<std::vector<uint8_t>> previous;
  for (const std::string& name : names) previous.push_back(Read(name));

  for (const std::string& blocked : names) {
    SCOPED_TRACE(blocked);
    const std::string obstacle = blocked + ".new.tmp";
    fs::create_directory(dir_ / obstacle);
    MarkState(*game_, 42);
    game_->saveCardDeck.ids = {2, 3};
    game_->CaptureThumbnail();
    PaintScreen(99, 99, 99);
    game_->CaptureThumbnail();
    EXPECT_FALSE(game_->SaveSlot(6));
    for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(Read(names[i]), previous[i]) << names[i];
    fs::remove(dir_ / obstacle);
    std::vector<std::string> expected = names;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Listing(), expected) << "no staged file is left behind";
  }
  CGameData reader;
  ASSERT_TRUE(reader.LoadSlot(6));
  EXPECT_EQ(reader.scriptSaveData.saveTitle, "game 41");
  EXPECT_EQ(reader.saveCardDeck.ids, (std::vector<int32_t>{1}));
}

TEST_F(SaveSlots, SaveIntoAMissingFolderFails) {
  g_saveDataFolder = (dir_ / "no" / "such").string() + "/";
  EXPECT_FALSE(game_->SaveSlot(1));
  EXPECT_FALSE(game_->RewriteSlot(1));
  EXPECT_FALSE(game_->WriteSlotFile("slot001.tss", true));
  EXPECT_FALSE(game_->WriteScriptDataFile(g_saveDataFolder + "slot001.tss2"));
}

TEST_F(SaveSlots, ScriptDataThatCannotBeCompressedFailsTheSaveAndWritesNothing) {
  ASSERT_TRUE(game_->SaveSlot(2));
  const std::vector<uint8_t> previous = Read("slot002.tss");
  game_->scriptSaveData.script.Variable.SetText("HUGE", std::string(kScriptSaveDataLz4Bound, 'a'));
  EXPECT_FALSE(game_->SaveSlot(2));
  EXPECT_FALSE(game_->RewriteSlot(2));
  EXPECT_NE(g_pendingLogText.find("セーブデータの圧縮に失敗しました"), std::string::npos);
  EXPECT_EQ(Read("slot002.tss"), previous);
}

TEST_F(SaveSlots, RewriteUpdatesBothHalvesWithoutTouchingThumbnailOrCards) {
  CardDatabase cards;
  SetCardServices(&cards, nullptr);
  ASSERT_TRUE(game_->SaveSlot(7));
  const std::vector<uint8_t> thumbnail = Read("slot007.jpg");
  const std::vector<uint8_t> cardFile = Read("player_7.json");
  CGameData editor;
  ASSERT_TRUE(editor.LoadSlot(7));
  editor.scriptSaveData.saveComment = "edited";
  editor.saveCardDeck.ids = {8};
  PaintScreen(0, 0, 0);
  ASSERT_TRUE(editor.RewriteSlot(7));
  CGameData reader;
  ASSERT_TRUE(reader.LoadSlot(7));
  EXPECT_EQ(reader.scriptSaveData.saveComment, "edited");
  EXPECT_EQ(Read("slot007.jpg"), thumbnail);
  EXPECT_EQ(Read("player_7.json"), cardFile);
}

// A save killed at each of its steps, and the next load's undo of a save killed late killed at
// each of its own: every time, the slot loads as the earlier save byte for byte or as the new
// one whole.
TEST_F(SaveSlots, ASaveKilledAtAnyStepLoadsWhollyOldOrWhollyNew) {
  CardDatabase cards;
  SetCardServices(&cards, nullptr);
  struct Case {
    const char* name;
    bool earlierSave;
    bool newCards;  // false: the new save is made without card data and drops the card file
  };
  for (const Case& c : {Case{"over an earlier save, dropping its card file", true, false},
                        Case{"into an empty slot", false, true}}) {
    SCOPED_TRACE(c.name);
    Restore({});
    MarkState(*game_, 1);
    PaintScreen(10, 20, 30);
    game_->CaptureThumbnail();
    if (c.earlierSave) {
      ASSERT_TRUE(game_->SaveSlot(6));
    }
    const std::map<std::string, Bytes> earlier = Snapshot();
    MarkState(*game_, 2);
    PaintScreen(200, 100, 0);
    game_->CaptureThumbnail();
    const auto save = [&] {
      if (!c.newCards) SetCardServices(nullptr, nullptr);
      return game_->SaveSlot(6);
    };
    const auto load = [] {
      CGameData reader;
      reader.LoadSlot(6);
      return true;
    };
    ASSERT_FALSE(RunInChildKilledAtStep(-1, save));
    const std::vector<std::string> newNames = Listing();
    const Bytes newThumbnail = Read("slot006.jpg");

    const auto expectWhole = [&] {
      CGameData reader;
      const bool loads = reader.LoadSlot(6);
      if (!loads || reader.gameSaveRecord->moneyState.money != 2) {
        EXPECT_EQ(loads, c.earlierSave);
        EXPECT_TRUE(Snapshot() == earlier) << "not the earlier save byte for byte";
        return;
      }
      EXPECT_EQ(Listing(), newNames);
      EXPECT_EQ(reader.gameSaveRecord->layers[9].value747, 6);
      EXPECT_EQ(reader.scriptSaveData.saveTitle, "game 2");
      EXPECT_EQ(reader.saveCardDeck.ids,
                c.newCards ? std::vector<int32_t>{2} : std::vector<int32_t>{});
      EXPECT_EQ(Read("slot006.jpg"), newThumbnail);
    };
    int saveSteps = 0;
    std::map<std::string, Bytes> lastUndone;
    for (;; ++saveSteps) {
      SCOPED_TRACE("save killed at step " + std::to_string(saveSteps));
      Restore(earlier);
      const bool killed = RunInChildKilledAtStep(saveSteps, save);
      const std::map<std::string, Bytes> cut = Snapshot();
      if (cut.contains("slot006.tss.commit")) lastUndone = cut;
      expectWhole();
      if (!killed || HasFailure()) break;
    }
    // Staging, the journal, moving aside and into place, and tidying up.
    EXPECT_GE(saveSteps, c.earlierSave ? 12 : 6);
    // Killed just before the new save would take over, every file swapped: the next load undoes
    // it all, and may itself be killed anywhere.
    ASSERT_FALSE(lastUndone.empty());
    for (int loadSteps = 0;; ++loadSteps) {
      SCOPED_TRACE("load killed at step " + std::to_string(loadSteps));
      Restore(lastUndone);
      const bool killed = RunInChildKilledAtStep(loadSteps, load);
      expectWhole();
      if (!killed || HasFailure()) break;
    }
  }
}

// Each step of a save refused by the file system in turn, alone or with every step after it (a
// disk gone bad): the save reports failure and the earlier save stays byte for byte, at once when
// the undo can run, else after the next load's recovery.
TEST_F(SaveSlots, ASaveRefusedAtAnyStepLeavesTheEarlierSaveByteForByte) {
  CardDatabase cards;
  const std::map<std::string, Bytes> earlier = EarlierSaveThenNewGame(cards);
  for (bool diskGoesBad : {false, true}) {
    for (int refused = 0;; ++refused) {
      SCOPED_TRACE((diskGoesBad ? "every step from " : "step ") + std::to_string(refused));
      Restore(earlier);
      int steps = 0;
      RefuseSlotStep(refused, diskGoesBad, steps);
      const bool saved = game_->SaveSlot(6);
      SetSlotFileStepHook(nullptr);
      if (steps <= refused) {
        EXPECT_TRUE(saved);
        break;
      }
      if (!saved && !diskGoesBad) {
        EXPECT_TRUE(Snapshot() == earlier) << "not put back at once";
      }
      CGameData reader;
      ASSERT_TRUE(reader.LoadSlot(6));
      // Refusing a step after the new save took over only leaves tidying for the next load.
      EXPECT_EQ(+reader.gameSaveRecord->moneyState.money, saved ? 2 : 1);
      if (!saved) {
        EXPECT_TRUE(Snapshot() == earlier) << "not the earlier save byte for byte";
      }
    }
  }
}

// The last file of a save cannot take its place (a folder holds its name): the files already
// replaced are put back.
TEST_F(SaveSlots, AFileThatCannotTakeItsPlaceLeavesTheEarlierFilesByteForByte) {
  MarkState(*game_, 1);
  ASSERT_TRUE(game_->SaveSlot(6));
  const std::vector<std::string> names = {"slot006.jpg", "slot006.tss", "slot006.tss2"};
  std::vector<Bytes> earlier;
  for (const std::string& name : names) earlier.push_back(Read(name));
  fs::create_directories(dir_ / "player_6.json" / "in the way");
  CardDatabase cards;
  SetCardServices(&cards, nullptr);
  MarkState(*game_, 2);
  PaintScreen(200, 100, 0);
  game_->CaptureThumbnail();
  EXPECT_FALSE(game_->SaveSlot(6));
  for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(Read(names[i]), earlier[i]) << names[i];
  std::vector<std::string> expected = names;
  expected.push_back("player_6.json");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Listing(), expected);
}

// A journal on disk is trusted with the slot's own files only. One that names anything else, or
// cannot be read as a journal, is undone as far as the moved-aside copies go, and removes nothing.
TEST_F(SaveSlots, ADamagedJournalRestoresMovedAsideFilesAndRemovesNothing) {
  MarkState(*game_, 1);
  ASSERT_TRUE(game_->SaveSlot(6));
  Write("player.json", {'{', '}'});
  const std::map<std::string, Bytes> earlier = Snapshot();
  for (const char* journal :
       {"kuv slot commit\n0 player.json\n",
        "kuv slot commit\n0 slot006.tss\n0 ../save_slots/player.json\n",
        "kuv slot commit\n0 slot006.tss2", "not a journal", "",
        // Names no file, or one file twice.
        "kuv slot commit\n", "kuv slot commit\n0 slot006.tss\n1 slot006.tss\n"}) {
    SCOPED_TRACE(journal);
    Restore(earlier);
    Write("slot006.tss.old", earlier.at("slot006.tss"));
    Write("slot006.tss", {1, 2, 3});
    Write("slot006.tss.commit", Bytes(journal, journal + std::strlen(journal)));
    CGameData reader;
    ASSERT_TRUE(reader.LoadSlot(6));
    EXPECT_EQ(+reader.gameSaveRecord->moneyState.money, 1);
    EXPECT_TRUE(Snapshot() == earlier);
  }
}

// An undo cut off at any step and run again ends where one run through ends, even for a journal
// that calls a file new while a copy lies moved aside beside it (no commit leaves one): the new
// file goes and the copy is not brought back, as a second run would remove it again.
TEST_F(SaveSlots, AnUndoCutOffAtAnyStepEndsAsOneRunThrough) {
  MarkState(*game_, 1);
  ASSERT_TRUE(game_->SaveSlot(6));
  const std::map<std::string, Bytes> earlier = Snapshot();
  auto lay = [&] {
    Restore(earlier);
    Write("slot006.tss.old", earlier.at("slot006.tss"));
    Write("slot006.tss", {1, 2, 3});
    Write("slot006.tss2.old", {4, 5});
    const std::string journal = "kuv slot commit\n1 slot006.tss\n0 slot006.tss2\n";
    Write("slot006.tss.commit", Bytes(journal.begin(), journal.end()));
  };
  lay();
  const SlotFiles files{dir_.string() + "/",
                        "slot006.tss.commit",
                        {"slot006.tss", "slot006.tss2", "player_6.json", "slot006.jpg"}};
  ASSERT_TRUE(RecoverSlotFiles(files));
  const std::map<std::string, Bytes> straight = Snapshot();
  EXPECT_EQ(straight.at("slot006.tss"), earlier.at("slot006.tss"));
  EXPECT_FALSE(straight.contains("slot006.tss2"));
  for (int refused = 0;; ++refused) {
    SCOPED_TRACE("step " + std::to_string(refused));
    lay();
    int steps = 0;
    RefuseSlotStep(refused, false, steps);
    RecoverSlotFiles(files);
    SetSlotFileStepHook(nullptr);
    // The next load's recovery; after a whole undo it only tidies what a refused step left.
    EXPECT_TRUE(RecoverSlotFiles(files));
    EXPECT_TRUE(Snapshot() == straight);
    if (steps <= refused) break;
  }
}

}  // namespace
