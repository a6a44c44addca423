// Saving and loading one full slot (game-state block, script data, thumbnail, cards), beside
// the steps that make it up: LZSS over the block, JSON and LZ4 over the script data, the
// down-scale of the screen and the JPEG thumbnail. Then the story's quick save and quick load as
// the player makes them (the dialog's yes in a frame of the main object, and the load without
// the blocking fade's paced frames) on a story of 2,000 symbols, 40 layers and a 2 MB script,
// each beside its steps.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "adv/adv_script.h"
#include "adv/state/state_main_links.h"
#include "base/files/file_access.h"
#include "base/files/folders.h"
#include "base/log.h"
#include "base/lzss.h"
#include "card/card_master.h"
#include "card/card_services.h"
#include "display/curve_table.h"
#include "game_in_progress.h"
#include "headless_game.h"
#include "kit/draw.h"
#include "kit/filter.h"
#include "kit/graph.h"
#include "kit/image_save.h"
#include "script/interpreter/script_builder.h"
#include "script/interpreter/script_thread.h"
#include "settings/global_flag.h"
#include "settings/lz4_block.h"
#include "settings/save/game_data.h"
#include "system/dialog/dialog_manager.h"

namespace {

namespace fs = std::filesystem;

// A game in progress: a few dozen layers, sound state, scattered values, a symbol table of
// keywords and variables, a button group and a card collection.
struct SaveScene {
  // Builds the data in the order its parts need: the picture is drawn before CaptureThumbnail runs
  // at the end, and the save folder and card services are set before the game data is filled. The
  // globals set here point into this object, so the destructor has to clear them.
  SaveScene() {
    InitGraph();
    SetBackBufferSize(800, 600);
    uint32_t seed = 99;
    // A linear congruential generator from a fixed seed, wrapping at 32 bits, so each run draws
    // the same picture and fills in the same values, and sizes can be compared between runs.
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    SetDrawScreen(DX_SCREEN_BACK);
    SetDrawBlendMode(kBlendNone, 255);
    // A busy picture of 4 x 4 tiles, so the thumbnail is not trivially compressible.
    for (int y = 0; y < 600; y += 4) {
      for (int x = 0; x < 800; x += 4) {
        // The top two bits add 0 to 3 to the red ramp, which reaches 199 at x = 796, so red stays
        // at 202 or below. Green ends at 198, and the mask keeps blue within a byte.
        DrawBox(x, y, x + 4, y + 4, GetColor(x / 4 + (next() >> 30), y / 3, (x ^ y) & 0xFF), 1);
      }
    }
    folder = fs::temp_directory_path() / ("kuv_bench_save_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    g_saveDataFolder = folder.string() + "/";
    SetCardServices(&cards, nullptr);

    game = std::make_unique<CGameData>();
    // A plain pointer to what the unique_ptr owns; the destructor sets it to null before the
    // object is freed.
    g_gameData = game.get();
    FillGameInProgress(*game, seed);
    GameSaveRecord& record = *game->gameSaveRecord;
    for (int i = 0; i < 120; ++i) record.ownedItems[i] = int32_t(next() % 500);

    ScriptSaveData& script = game->scriptSaveData;
    script.saveTitle = "Chapter 3";
    script.saveMessage = "The rain had not stopped since morning.";
    ScriptButtonGroup& group = script.selectGroupInfo.group["main"];
    for (int i = 0; i < 20; ++i) {
      ScriptButtonItem& item = group.item[i];
      item.id = i;
      item.base.filename = "system\\button\\b" + std::to_string(i) + ".png";
      item.over.filename = "system\\button\\b" + std::to_string(i) + "_over.png";
    }
    script.faceInfo.pasteImage.resize(3);
    // Sixty cards with ids 1 to 30, each id twice.
    for (int i = 0; i < 60; ++i) game->saveCardDeck.ids.push_back(1 + i % 30);
    game->CaptureThumbnail();
  }
  // The globals let go of the cards and the game data before these are destroyed; the files go
  // with the folder.
  ~SaveScene() {
    SetCardServices(nullptr, nullptr);
    g_gameData = nullptr;
    game.reset();
    fs::remove_all(folder);
    g_saveDataFolder.clear();
  }

  fs::path folder;
  CardDatabase cards;
  std::unique_ptr<CGameData> game;
};

// The scenes end before main returns, while the engine's statics they use still exist.
std::unique_ptr<SaveScene>& SceneSlot() {
  // The slot is apart from Scene() so that main can empty it without building a scene that no
  // benchmark asked for.
  static std::unique_ptr<SaveScene> scene;
  return scene;
}

// Built at first use and then shared: the library may call a benchmark function several times
// while it looks for an iteration count, and the setup should not be repeated. By default
// benchmarks run in the order they are registered, so those on this scene are done before Story()
// is first called, whose constructor removes the card services set here.
SaveScene& Scene() {
  if (!SceneSlot()) SceneSlot() = std::make_unique<SaveScene>();
  return *SceneSlot();
}

void BM_SaveSlot(benchmark::State& state) {
  SaveScene& scene = Scene();
  for (auto _ : state) {
    if (!scene.game->SaveSlot(1)) state.SkipWithError("save failed");
    // Emptied in each iteration so that log text doesn't pile up over the run.
    g_pendingLogText.clear();
  }
}
BENCHMARK(BM_SaveSlot)->Unit(benchmark::kMillisecond);

void BM_LoadSlot(benchmark::State& state) {
  SaveScene& scene = Scene();
  // Writes its own slot first, so the benchmark also works when a filter leaves BM_SaveSlot out.
  scene.game->SaveSlot(2);
  CGameData reader;
  for (auto _ : state) {
    if (!reader.LoadSlot(2)) state.SkipWithError("load failed");
  }
}
BENCHMARK(BM_LoadSlot)->Unit(benchmark::kMillisecond);

void BM_LzssEncodeBlock(benchmark::State& state) {
  SaveScene& scene = Scene();
  auto lzss = std::make_unique<LzssState>();
  // The record is compressed as raw memory, kGameSaveRecordSize bytes from its start, so its
  // layout in memory is what gets encoded.
  const auto* block = reinterpret_cast<const uint8_t*>(scene.game->gameSaveRecord);
  std::vector<uint8_t> out;
  for (auto _ : state) LzssEncode(*lzss, block, kGameSaveRecordSize, out);
  state.counters["bytes"] = double(out.size());
}
BENCHMARK(BM_LzssEncodeBlock)->Unit(benchmark::kMillisecond);

void BM_LzssDecodeBlock(benchmark::State& state) {
  SaveScene& scene = Scene();
  auto lzss = std::make_unique<LzssState>();
  const auto* block = reinterpret_cast<const uint8_t*>(scene.game->gameSaveRecord);
  std::vector<uint8_t> packed;
  // Packed once outside the loop, and the output buffer already has the record's full size, so the
  // loop holds nothing but the decoding.
  LzssEncode(*lzss, block, kGameSaveRecordSize, packed);
  std::vector<uint8_t> out(kGameSaveRecordSize);
  for (auto _ : state) LzssDecode(*lzss, packed.data(), packed.size(), out.data(), out.size());
}
BENCHMARK(BM_LzssDecodeBlock)->Unit(benchmark::kMillisecond);

void BM_ScriptJsonBuild(benchmark::State& state) {
  SaveScene& scene = Scene();
  std::string text;
  for (auto _ : state) text = BuildScriptSaveDataText(scene.game->scriptSaveData);
  state.counters["bytes"] = double(text.size());
}
BENCHMARK(BM_ScriptJsonBuild)->Unit(benchmark::kMillisecond);

void BM_ScriptJsonParse(benchmark::State& state) {
  SaveScene& scene = Scene();
  const std::string text = BuildScriptSaveDataText(scene.game->scriptSaveData);
  for (auto _ : state) {
    // A new object for each pass, so the parser always fills an empty one; its construction and
    // destruction are part of the time.
    ScriptSaveData data;
    ParseScriptSaveDataText(text.data(), text.size(), data);
  }
}
BENCHMARK(BM_ScriptJsonParse)->Unit(benchmark::kMillisecond);

void BM_Lz4CompressScriptText(benchmark::State& state) {
  SaveScene& scene = Scene();
  const std::string text = BuildScriptSaveDataText(scene.game->scriptSaveData);
  std::vector<uint8_t> block;
  for (auto _ : state) CompressLz4Block(text, kScriptSaveDataLz4Bound, "bench", block);
  state.counters["bytes"] = double(block.size());
}
BENCHMARK(BM_Lz4CompressScriptText)->Unit(benchmark::kMillisecond);

void BM_Lz4ExpandScriptText(benchmark::State& state) {
  SaveScene& scene = Scene();
  const std::string text = BuildScriptSaveDataText(scene.game->scriptSaveData);
  std::vector<uint8_t> block;
  // Compression and expansion are given the same bound. A raw LZ4 block doesn't store its expanded
  // size, so the reader has to bring a limit of its own.
  CompressLz4Block(text, kScriptSaveDataLz4Bound, "bench", block);
  std::string back;
  for (auto _ : state)
    ExpandLz4Block(block.data(), block.size(), kScriptSaveDataLz4Bound, "bench", back);
}
BENCHMARK(BM_Lz4ExpandScriptText)->Unit(benchmark::kMillisecond);

void BM_CaptureThumbnail(benchmark::State& state) {
  SaveScene& scene = Scene();
  for (auto _ : state) {
    // Scaling down by 8 turns the 800 x 600 back buffer into 100 x 75, the size BM_JpegThumbnail
    // saves.
    GraphFilterBlt(DX_SCREEN_BACK, scene.game->thumbnailScreen.graph, kGraphFilterDownScale, 8);
  }
}
BENCHMARK(BM_CaptureThumbnail)->Unit(benchmark::kMillisecond);

void BM_JpegThumbnail(benchmark::State& state) {
  SaveScene& scene = Scene();
  const std::string path = (scene.folder / "thumbnail.jpg").string();
  for (auto _ : state) {
    // Uses the thumbnail captured when the scene was built, so it doesn't depend on
    // BM_CaptureThumbnail having run. Writing the file is part of the time.
    SaveGraphToJpeg(scene.game->thumbnailScreen.graph, 0, 0, 100, 75, path.c_str(), 80);
  }
}
BENCHMARK(BM_JpegThumbnail)->Unit(benchmark::kMillisecond);

// One player file replaced on disk (temporary file, flush, rename), the size of a slot file.
void BM_WriteSlotSizedFile(benchmark::State& state) {
  SaveScene& scene = Scene();
  // Encoded before the loop, so the time is that of the disk work alone, on a file as large as a
  // real slot.
  const std::vector<uint8_t> bytes = scene.game->EncodeSlotFile();
  const std::string path = (scene.folder / "plain.bin").string();
  for (auto _ : state) WriteWholeFile(path, bytes.data(), bytes.size());
  state.counters["bytes"] = double(bytes.size());
}
BENCHMARK(BM_WriteSlotSizedFile)->Unit(benchmark::kMillisecond);

// ---- The story's quick save and quick load ----

constexpr int kQuickSlot = 3;
constexpr int kStoryLayers = 40;
constexpr int kStorySymbols = 2000;

// A story in progress: a 2 MB script over eight files with labels, messages and assignments,
// 2,000 symbols, 40 layers on screen (64 x 64 pictures) and the main thread halfway through.
struct StoryScene {
  // The member game is constructed before this body runs, so its folder, settings, screen and main
  // object can be used here. The order below matters: files first, then the script, the symbols,
  // the layers and the thread, and last the save that captures them.
  StoryScene() : game("save_story", 1280, 720) {
    SetCardServices(nullptr, nullptr);
    CreateCurveTable();
    g_dataFolder = game.folder.string() + "/";
    // A load makes the message window again and reads the name plates again: both from files
    // of the game (without a name-plate table the scripts would stop).
    std::ofstream(game.folder / "nameplate.xml") << "<name/>";
    game.settings->namePlateFile = "nameplate.xml";
    std::ofstream(game.folder / "messagewindow.xml")
        << "<messagewindow x=\"0\" y=\"480\" width=\"1040\" height=\"200\">"
           "<font x=\"120\" y=\"40\" size=\"28\" color=\"#FFFFFF\"/></messagewindow>";
    game.settings->messageWindowFile = "messagewindow.xml";
    game.settings->messageWindowFolder = "";
    const int picture = MakeScreen(64, 64, false);
    SetDrawScreen(picture);
    DrawBox(0, 0, 64, 64, GetColor(200, 120, 40), 1);
    SaveGraphToJpeg(picture, 0, 0, 64, 64, (game.folder / "layer.jpg").string().c_str(), 90);
    // Drawing goes back to the game's screen once the small picture is on disk.
    SetDrawScreen(game.screen);

    std::vector<std::string> texts(8);
    std::vector<ScriptSource> sources;
    int line = 0;
    for (size_t f = 0; f < texts.size(); ++f) {
      std::string& text = texts[f];
      // Eight texts of at least 256 KiB each give the 2 MB. The line counter runs on from file to
      // file, so no label name comes twice.
      while (text.size() < 256 * 1024) {
        if (line % 50 == 0) text += "LABEL L" + std::to_string(line) + "\n";
        if (line % 3 == 0) {
          text += "\n＠Aki\nThe rain had not stopped since the morning of line " +
                  std::to_string(line) + ".\n\n";
        } else {
          text += "V" + std::to_string(line % 1000) + " = V" + std::to_string((line + 7) % 1000) +
                  " + " + std::to_string(line) + "\n";
        }
        ++line;
      }
      sources.push_back({"story" + std::to_string(f) + ".txt", text});
    }
    host = new CAdvScript();
    game.main->script = host;
    host->readMarksLoaded = true;
    JoinScriptSources(sources, "", false, host->scriptText);
    {
      // The scope ends this pass over the script before the story's own thread is created below.
      CScriptThread pass(*host);
      pass.JumpTo(0);
      pass.Preprocess(2);
    }
    ScriptSymbolTable& symbols = g_gameData->scriptSaveData.script.Variable;
    // Looking up an unknown name adds it, which is what ends the loop. The names start at V1000,
    // clear of those in the script; a table already holding 1,000 symbols would get V1000 to
    // V1999.
    for (int i = 0; symbols.Size() < kStorySymbols; ++i) {
      symbols.LookUp("V" + std::to_string(1000 + i)).value = i;
    }
    for (int n = 0; n < kStoryLayers; ++n) host->LoadLayer(n, false, false, "layer.jpg");
    CScriptThread* main = host->CreateThread(0);
    main->JumpTo(static_cast<int32_t>(host->scriptText.text.size() / 2));
    host->lastMessageName = "Aki";
    host->lastMessageText = "The rain had not stopped.";
    // The load runs without the blocking fade's paced frames.
    g_advState.fadeOutBlocking = nullptr;
    // Comes last so that slot 3 holds the complete story; the load benchmarks then have a file to
    // read even when a filter leaves out the saving ones.
    host->SaveGame(kQuickSlot);
  }
  // This body runs before the member game is destroyed, so the task system shuts down while the
  // game still exists.
  ~StoryScene() {
    ShutdownTaskSystem();
    DestroyCurveTable();
    g_dataFolder.clear();
  }

  HeadlessGame game;
  CAdvScript* host = nullptr;  // owned by the main object
};

std::unique_ptr<StoryScene>& StorySlot() {
  static std::unique_ptr<StoryScene> scene;
  return scene;
}

// The same lazy sharing as Scene(). The benchmarks below work on one story, so one that takes it
// apart has to leave it usable for the next.
StoryScene& Story() {
  if (!StorySlot()) StorySlot() = std::make_unique<StoryScene>();
  return *StorySlot();
}

// The frame in which the quick-save dialog's yes is carried out.
void BM_QuickSaveFrame(benchmark::State& state) {
  StoryScene& story = Story();
  for (auto _ : state) {
    // The dialog is answered before the frame runs, so a single Frame call finds the yes and does
    // the whole save, with no input to wait for.
    auto* dialog = new CDialogManager(kDialogQuickSave, kQuickSlot, "");
    dialog->Answer(CDialogManager::kAnswerYes);
    story.game.main->Frame(true);
  }
  g_pendingLogText.clear();
}
BENCHMARK(BM_QuickSaveFrame)->Unit(benchmark::kMillisecond);

void BM_QuickSaveStoreState(benchmark::State& state) {
  StoryScene& story = Story();
  for (auto _ : state) story.host->StoreStateToSaveData();
  // Counts the records in use after the last store. The constructor loaded 40 layers, so a counter
  // other than 40 means the benchmark timed less, or other, work than intended.
  int layers = 0;
  for (const AdvLayerSaveRecord& record : g_gameData->gameSaveRecord->layers)
    layers += record.inUse;
  state.counters["layers"] = layers;
}
BENCHMARK(BM_QuickSaveStoreState)->Unit(benchmark::kMillisecond);

void BM_QuickSaveReadMarks(benchmark::State& state) {
  StoryScene& story = Story();
  const std::string path = g_userDataFolder + kReadMarksFileName;
  for (auto _ : state) story.host->SaveReadMarks(path);
}
BENCHMARK(BM_QuickSaveReadMarks)->Unit(benchmark::kMillisecond);

void BM_QuickSaveGlobalFlags(benchmark::State& state) {
  StoryScene& story = Story();
  for (auto _ : state) {
    // Both steps are timed together: the script host collects the flags, then the main object's
    // globalFlag is saved.
    story.host->CollectGlobalFlags();
    story.game.main->globalFlag.Save();
  }
}
BENCHMARK(BM_QuickSaveGlobalFlags)->Unit(benchmark::kMillisecond);

void BM_QuickSaveSlot(benchmark::State& state) {
  // Called only so that the story exists; the save itself goes through g_gameData.
  Story();
  for (auto _ : state) g_gameData->SaveSlot(kQuickSlot);
}
BENCHMARK(BM_QuickSaveSlot)->Unit(benchmark::kMillisecond);

// The quick load without the fade's paced frames, then its steps.
void BM_QuickLoad(benchmark::State& state) {
  StoryScene& story = Story();
  for (auto _ : state) {
    if (!story.host->LoadGame(kQuickSlot)) state.SkipWithError("load failed");
  }
  g_pendingLogText.clear();
}
BENCHMARK(BM_QuickLoad)->Unit(benchmark::kMillisecond);

void BM_QuickLoadReadSlot(benchmark::State& state) {
  Story();
  for (auto _ : state) {
    // Reads into a separate object so that the running story stays as it is. The object's
    // construction and the copy of the script data, with its 2,000 symbols, are inside the timed
    // loop and count in the figure.
    CGameData read(g_gameData->slotExtension);
    read.scriptSaveData = g_gameData->scriptSaveData;
    if (!read.LoadSlot(kQuickSlot)) state.SkipWithError("read failed");
  }
}
BENCHMARK(BM_QuickLoadReadSlot)->Unit(benchmark::kMillisecond);

void BM_QuickLoadReset(benchmark::State& state) {
  StoryScene& story = Story();
  for (auto _ : state) {
    state.PauseTiming();
    // Reset needs a full story to take down, so each iteration loads one again with the clock
    // stopped.
    story.host->LoadGame(kQuickSlot);
    state.ResumeTiming();
    story.host->Reset();
  }
  // The loop ends on a reset story; this load gives the benchmarks that follow a complete one.
  story.host->LoadGame(kQuickSlot);
}
BENCHMARK(BM_QuickLoadReset)->Unit(benchmark::kMillisecond);

void BM_QuickLoadLabelPass(benchmark::State& state) {
  StoryScene& story = Story();
  for (auto _ : state) {
    // A new thread in each iteration, started at position 0, so each pass covers the 2 MB script
    // from its beginning.
    CScriptThread pass(*story.host);
    pass.JumpTo(0);
    pass.Preprocess(1);
  }
}
BENCHMARK(BM_QuickLoadLabelPass)->Unit(benchmark::kMillisecond);

void BM_QuickLoadRestoreLayers(benchmark::State& state) {
  StoryScene& story = Story();
  for (auto _ : state) {
    state.PauseTiming();
    // Only the live layers go; their records stay behind, so RestoreLayers can rebuild them
    // without reading the slot file again.
    story.host->DeleteLayersKeepingRecords();
    state.ResumeTiming();
    story.host->RestoreLayers();
  }
  int layers = 0;
  // Adds 1 for each layer number that exists again, so a complete restore shows 40.
  for (int n = 0; n < kStoryLayers; ++n) layers += story.host->GetLayer(n) != nullptr;
  state.counters["layers"] = layers;
}
BENCHMARK(BM_QuickLoadRestoreLayers)->Unit(benchmark::kMillisecond);

void BM_QuickLoadResume(benchmark::State& state) {
  StoryScene& story = Story();
  std::vector<uint8_t> record(kGameSaveRecordSize);
  story.host->LoadGame(kQuickSlot);
  // A copy of the record as the load left it. The loop puts it back after each Reset, so every
  // resume starts from the same record without the cost of reading the slot.
  std::memcpy(record.data(), g_gameData->gameSaveRecord, kGameSaveRecordSize);
  for (auto _ : state) {
    state.PauseTiming();
    story.host->Reset();
    // Must follow Reset, so that nothing Reset does to the record reaches the resume being timed.
    std::memcpy(g_gameData->gameSaveRecord, record.data(), kGameSaveRecordSize);
    state.ResumeTiming();
    story.host->ResumeFromSaveData();
  }
}
BENCHMARK(BM_QuickLoadResume)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // An unknown argument ends the program here, before any scene or temporary folder is made.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  // The story goes first: ~SaveScene sets g_gameData to null and empties the save folder's name,
  // globals that the story should not lose while it is shutting down. Resetting a slot that was
  // never filled does nothing.
  StorySlot().reset();
  SceneSlot().reset();
  benchmark::Shutdown();
  return 0;
}
