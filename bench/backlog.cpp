// Appending backlog lines with the backlog jump on: the time one line takes (its changes against
// the shared whole record found, the script symbols the game touched since the line before
// compared with the kept ones), the bytes it keeps, and what a full backlog of 1,000 lines holds;
// beside it the same line without the jump, each half compressed whole as a line once did, the
// rebuilding of a line's snapshot for a jump, and a line in a game of 50,000 script symbols,
// with the symbols as they were and with a few of them changed before each line.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "adv/backlog/backlog_snapshot.h"
#include "adv/backlog/backlog_window.h"
#include "base/files/folders.h"
#include "base/log.h"
#include "base/task.h"
#include "game_in_progress.h"
#include "kit/graph.h"
#include "settings/global_config.h"
#include "settings/lz4_block.h"
#include "settings/save/game_data.h"
#include "settings/save/game_save_record.h"

namespace {

// The user and save folders of the run: the options save themselves there as they go, and the
// folder goes after them.
struct ScratchFolder {
  ScratchFolder()
      : path(std::filesystem::temp_directory_path() /
             ("kuv_bench_backlog_" + std::to_string(getpid()))) {
    std::filesystem::create_directories(path);
    g_userDataFolder = g_saveDataFolder = path.string() + "/";
  }
  ~ScratchFolder() { std::filesystem::remove_all(path); }
  std::filesystem::path path;
};

// A game in progress: 40 layers, scattered values and 2,000 script symbols, and the backlog.
struct BacklogScene {
  BacklogScene() {
    InitGraph();
    SetBackBufferSize(1280, 720);
    StartTaskSystem();
    options = std::make_unique<CGlobalConfig>();
    g_globalConfig = options.get();
    game = std::make_unique<CGameData>();
    g_gameData = game.get();
    uint32_t seed = 99;
    FillGameInProgress(*game, seed);
    backlog = new CBacklogWindow();
  }

  ScratchFolder scratch;  // first made, last gone
  std::unique_ptr<CGlobalConfig> options;
  std::unique_ptr<CGameData> game;
  CBacklogWindow* backlog = nullptr;  // a task; lives as long as the program
};

BacklogScene& Scene() {
  static BacklogScene scene;
  return scene;
}

const std::vector<std::string> kVoices = {"chara1\\a0001", "chara2\\b0001"};
const std::string kLine = "The rain had not stopped since morning, and the roof was slick with it.";

// What the entries keep of their snapshots, in bytes.
double KeptBytes(const CBacklogWindow& backlog) {
  return static_cast<double>(backlog.KeptSnapshotBytes());
}

// `changedSymbols` script variables take new values before each line.
void AddLines(benchmark::State& state, bool jump, int changedSymbols = 0) {
  BacklogScene& scene = Scene();
  scene.options->enableBacklogJump = jump;
  scene.backlog->ClearEntries();
  ScriptSymbolTable& symbols = scene.game->scriptSaveData.script.Variable;
  const std::string names[] = {"SCENE3_FLAG[317]", "AFFECTION", "ROUTE", "SCENE0_FLAG[5]"};
  int32_t tick = 0;
  for (auto _ : state) {
    // The state moves on a little between lines, as a story's does.
    scene.game->gameSaveRecord->value320 = ++tick;
    for (int k = 0; k < changedSymbols; ++k) symbols.SetNumber(names[k % 4], tick + k);
    scene.backlog->AddEntry(0xFFFFFF, kVoices, kLine, "Aki");
    g_pendingLogText.clear();
  }
  const double lines = double(scene.backlog->entries.size());
  state.counters["kept_bytes_per_line"] = lines > 0 ? KeptBytes(*scene.backlog) / lines : 0;
  state.counters["record_half"] = scene.game->recordSnapshotSize;
  state.counters["script_half"] = scene.game->scriptSnapshotSize;
}

void BM_AddEntryWithJump(benchmark::State& state) {
  AddLines(state, true);
}
BENCHMARK(BM_AddEntryWithJump)->Unit(benchmark::kMicrosecond);

void BM_AddEntryWithoutJump(benchmark::State& state) {
  AddLines(state, false);
}
BENCHMARK(BM_AddEntryWithoutJump)->Unit(benchmark::kMicrosecond);

// A full backlog: 1,000 lines with the jump, then one more (the oldest drops).
void BM_FullBacklog(benchmark::State& state) {
  BacklogScene& scene = Scene();
  scene.options->enableBacklogJump = true;
  for (auto _ : state) {
    state.PauseTiming();
    scene.backlog->ClearEntries();
    for (size_t i = 0; i < CBacklogWindow::kMaxEntries; ++i) {
      scene.backlog->AddEntry(0xFFFFFF, kVoices, kLine, "Aki");
    }
    state.ResumeTiming();
    scene.backlog->AddEntry(0xFFFFFF, kVoices, kLine, "Aki");
  }
  state.counters["snapshot_MB_at_1000"] = KeptBytes(*scene.backlog) / 1e6;
  g_pendingLogText.clear();
}
BENCHMARK(BM_FullBacklog)->Unit(benchmark::kMicrosecond)->Iterations(3);

void BM_RecordHalf(benchmark::State& state) {
  BacklogScene& scene = Scene();
  int32_t size = 0;
  for (auto _ : state) {
    uint8_t* block =
        CompressSnapshotHalf(scene.game->gameSaveRecord, kGameSaveRecordSize, kGameSaveRecordSize,
                             kSnapshotRecordCapacity, 1, "bench", size);
    BacklogSnapshot owner{block, size, nullptr, 0};
    ReleaseBacklogSnapshot(owner);
  }
  state.counters["bytes"] = size;
}
BENCHMARK(BM_RecordHalf)->Unit(benchmark::kMicrosecond);

void BM_ScriptHalf(benchmark::State& state) {
  BacklogScene& scene = Scene();
  int32_t size = 0;
  for (auto _ : state) {
    const std::string text = BuildScriptSaveDataText(scene.game->scriptSaveData);
    uint8_t* block = CompressSnapshotHalf(text.data(), text.size(), kScriptSaveDataLz4Bound,
                                          kSnapshotScriptCapacity, 5, "bench", size);
    BacklogSnapshot owner{nullptr, 0, block, size};
    ReleaseBacklogSnapshot(owner);
  }
  state.counters["bytes"] = size;
}
BENCHMARK(BM_ScriptHalf)->Unit(benchmark::kMicrosecond);

// A jump's snapshot rebuilt from a line in the middle of a full backlog.
void BM_RebuildForJump(benchmark::State& state) {
  BacklogScene& scene = Scene();
  scene.options->enableBacklogJump = true;
  scene.backlog->ClearEntries();
  for (int i = 0; i < 100; ++i) {
    scene.game->gameSaveRecord->value320 = i;
    scene.backlog->AddEntry(0xFFFFFF, kVoices, kLine, "Aki");
  }
  std::vector<uint8_t> record;
  BacklogSnapshot view;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ViewKeptSnapshot(scene.backlog->entries[50].snapshot, record, view));
  }
  state.counters["record_block"] = view.gameStateSize;
}
BENCHMARK(BM_RebuildForJump)->Unit(benchmark::kMicrosecond);

// The same lines in a game whose scripts hold 50,000 symbols (run last: the symbols stay), with
// the argument's count of variables changed before each line. A line costs what changed, not
// the size of the table.
void BM_AddEntryWithJumpLargeGame(benchmark::State& state) {
  ScriptSymbolTable& symbols = Scene().game->scriptSaveData.script.Variable;
  for (int i = 0; symbols.Size() < 50000; ++i) {
    symbols.SetNumber("SCENE" + std::to_string(i / 100) + "_FLAG[" + std::to_string(i) + "]",
                      i / 7.0);
  }
  AddLines(state, true, static_cast<int>(state.range(0)));
  state.counters["symbols"] = static_cast<double>(symbols.Size());
}
BENCHMARK(BM_AddEntryWithJumpLargeGame)->Arg(0)->Arg(4)->Unit(benchmark::kMicrosecond);

// A jump's snapshot rebuilt in the large game: the script text is written out for the line.
void BM_RebuildForJumpLargeGame(benchmark::State& state) {
  BacklogScene& scene = Scene();
  scene.options->enableBacklogJump = true;
  ScriptSymbolTable& symbols = scene.game->scriptSaveData.script.Variable;
  std::vector<uint8_t> record;
  BacklogSnapshot view;
  for (auto _ : state) {
    state.PauseTiming();
    // Fresh line states: a state's block is made once and kept.
    scene.backlog->ClearEntries();
    for (int i = 0; i < 100; ++i) {
      symbols.SetNumber("AFFECTION", i);
      scene.backlog->AddEntry(0xFFFFFF, kVoices, kLine, "Aki");
    }
    state.ResumeTiming();
    benchmark::DoNotOptimize(ViewKeptSnapshot(scene.backlog->entries[50].snapshot, record, view));
  }
  state.counters["script_block"] = view.scriptDataSize;
  g_pendingLogText.clear();
}
BENCHMARK(BM_RebuildForJumpLargeGame)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
