// Saving and loading one full slot (game-state block, script data, thumbnail, cards), beside
// the steps that make it up: LZSS over the block, JSON and LZ4 over the script data, the
// down-scale of the screen and the JPEG thumbnail.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/files/file_access.h"
#include "base/files/folders.h"
#include "base/log.h"
#include "base/lzss.h"
#include "card/card_master.h"
#include "card/card_services.h"
#include "kit/draw.h"
#include "kit/filter.h"
#include "kit/graph.h"
#include "kit/image_save.h"
#include "settings/lz4_block.h"
#include "settings/save/game_data.h"

namespace {

namespace fs = std::filesystem;

// A game in progress: a few dozen layers, sound state, scattered values, a symbol table of
// keywords and variables, a button group and a card collection.
struct SaveScene {
  SaveScene() {
    InitGraph();
    SetBackBufferSize(800, 600);
    uint32_t seed = 99;
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    SetDrawScreen(DX_SCREEN_BACK);
    SetDrawBlendMode(kBlendNone, 255);
    // A busy picture of 4 x 4 tiles, so the thumbnail is not trivially compressible.
    for (int y = 0; y < 600; y += 4) {
      for (int x = 0; x < 800; x += 4) {
        DrawBox(x, y, x + 4, y + 4, GetColor(x / 4 + (next() >> 30), y / 3, (x ^ y) & 0xFF), 1);
      }
    }
    folder = fs::temp_directory_path() / ("kuv_bench_save_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    g_saveDataFolder = folder.string() + "/";
    SetCardServices(&cards, nullptr);

    game = std::make_unique<CGameData>();
    g_gameData = game.get();
    GameSaveRecord& record = *game->gameSaveRecord;
    for (int i = 0; i < 40; ++i) {
      MarkLayerSaveRecord(i, "image\\bg\\layer_" + std::to_string(i * 37) + ".png");
      uint8_t* layerBytes = reinterpret_cast<uint8_t*>(&record.layers[i]);
      for (int b = 300; b < 700; ++b) layerBytes[b] = uint8_t(next() >> 28);
    }
    for (int i = 0; i < 120; ++i) record.ownedItems[i] = int32_t(next() % 500);
    auto* bytes = reinterpret_cast<uint8_t*>(&record);
    for (int i = 0; i < 20000; ++i) bytes[468619 + next() % 425000] = uint8_t(next() >> 24);

    ScriptSaveData& script = game->scriptSaveData;
    script.saveTitle = "Chapter 3";
    script.saveMessage = "The rain had not stopped since morning.";
    for (int i = 0; i < 1200; ++i) {
      script.script.Variable.Insert("KEYWORD_" + std::to_string(i),
                                    ScriptSymbol{1, 300 + i, 0.0, ""});
    }
    for (int i = 0; i < 800; ++i) {
      ScriptSymbol& v = script.script.Variable.LookUp("VAR_" + std::to_string(i));
      v.value = double(next() % 1000);
      if (i % 5 == 0) v.strValue = "text " + std::to_string(i);
    }
    ScriptButtonGroup& group = script.selectGroupInfo.group["main"];
    for (int i = 0; i < 20; ++i) {
      ScriptButtonItem& item = group.item[i];
      item.id = i;
      item.base.filename = "system\\button\\b" + std::to_string(i) + ".png";
      item.over.filename = "system\\button\\b" + std::to_string(i) + "_over.png";
    }
    script.faceInfo.pasteImage.resize(3);
    for (int i = 0; i < 60; ++i) game->saveCardDeck.ids.push_back(1 + i % 30);
    game->CaptureThumbnail();
  }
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

SaveScene& Scene() {
  static SaveScene scene;
  return scene;
}

void BM_SaveSlot(benchmark::State& state) {
  SaveScene& scene = Scene();
  for (auto _ : state) {
    if (!scene.game->SaveSlot(1)) state.SkipWithError("save failed");
    g_pendingLogText.clear();
  }
}
BENCHMARK(BM_SaveSlot)->Unit(benchmark::kMillisecond);

void BM_LoadSlot(benchmark::State& state) {
  SaveScene& scene = Scene();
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
  CompressLz4Block(text, kScriptSaveDataLz4Bound, "bench", block);
  std::string back;
  for (auto _ : state)
    ExpandLz4Block(block.data(), block.size(), kScriptSaveDataLz4Bound, "bench", back);
}
BENCHMARK(BM_Lz4ExpandScriptText)->Unit(benchmark::kMillisecond);

void BM_CaptureThumbnail(benchmark::State& state) {
  SaveScene& scene = Scene();
  for (auto _ : state) {
    GraphFilterBlt(DX_SCREEN_BACK, scene.game->thumbnailSurface, kGraphFilterDownScale, 8);
  }
}
BENCHMARK(BM_CaptureThumbnail)->Unit(benchmark::kMillisecond);

void BM_JpegThumbnail(benchmark::State& state) {
  SaveScene& scene = Scene();
  const std::string path = (scene.folder / "thumbnail.jpg").string();
  for (auto _ : state) {
    SaveGraphToJpeg(scene.game->thumbnailSurface, 0, 0, 100, 75, path.c_str(), 80);
  }
}
BENCHMARK(BM_JpegThumbnail)->Unit(benchmark::kMillisecond);

// One player file replaced on disk (temporary file, flush, rename), the size of a slot file.
void BM_WriteSlotSizedFile(benchmark::State& state) {
  SaveScene& scene = Scene();
  const std::vector<uint8_t> bytes = scene.game->EncodeSlotFile();
  const std::string path = (scene.folder / "plain.bin").string();
  for (auto _ : state) WriteWholeFile(path, bytes.data(), bytes.size());
  state.counters["bytes"] = double(bytes.size());
}
BENCHMARK(BM_WriteSlotSizedFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
