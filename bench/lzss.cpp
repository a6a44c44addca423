// The LZSS encoder of the save slots beside the first one, which searched binary trees for
// every byte: on a game-state record as a game in progress fills it, on the same record with
// the script buttons' area sprinkled with noise (the slot benchmark's record), and on the
// script data's JSON text. Counters: the stream's bytes and its share of the input.
#include "base/lzss.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "../tests/base/lzss_reference.h"
#include "settings/save/game_save_record.h"
#include "settings/save/script_save_data.h"

namespace {

// Three byte buffers are built once from a fixed seed, so runs measure the same data and both
// encoders get equal input. A benchmark's argument picks the buffer in InputOf and the matching
// name in Label: 0 for the record, 1 for the sprinkled copy, 2 for the JSON. The first InputOf
// call builds them, ahead of the timed loop. The benchmarks only read the buffers, so the order in
// which they run does not change the data.
struct Inputs {
  Inputs() {
    uint32_t seed = 99;
    // Each call moves the one seed on, so adding, removing or reordering calls changes the values
    // drawn after that point, and with them the stream sizes.
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    auto record = std::make_unique<GameSaveRecord>();
    // The record is later compressed as raw bytes, so padding and unset fields must hold zeros as
    // well, or the input could differ between runs.
    std::memset(record.get(), 0, sizeof *record);
    std::strcpy(record->saveDate, "2026/12/13 08:00");
    record->score = 1200;
    for (int i = 0; i < 10; ++i) record->values340[i] = int32_t(next() % 100);
    std::strcpy(record->story.lastSpeaker, "Mina");
    std::strcpy(record->story.lastText,
                "The rain had not stopped since morning, and the station was empty.");
    std::strcpy(record->story.lastVoice, "voice\\mina\\m0312.ogg");
    for (int i = 0; i < 120; ++i) record->ownedItems[i] = int32_t(next() % 500);
    for (int i = 0; i < 40; ++i) {
      AdvLayerSaveRecord& layer = record->layers[i];
      layer.inUse = 1;
      std::snprintf(layer.fileName, sizeof layer.fileName, "image\\bg\\layer_%d.png", i * 37);
      layer.priority = float(3000 + i);
      layer.positionX = float(next() % 1280);
      layer.positionY = float(next() % 720);
      layer.scaleX = layer.scaleY = 1.0f + float(next() % 100) / 100.0f;
      layer.alpha = 255;
    }
    record->bgmState.playing = 1;
    std::strcpy(record->bgmState.name, "bgm\\rain.ogg");
    for (int i = 0; i < 12; ++i) {
      ScriptButtonEntry& button = record->scriptButtons[i];
      button.kind = 1;
      button.state = 1;
      std::snprintf(button.text1, sizeof button.text1, "Choice %d: go to the station", i);
      std::snprintf(button.text2, sizeof button.text2, "system\\button\\b%d_over.png", i);
      button.x = 100;
      button.y = 200 + i * 48;
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(record.get());
    save.assign(bytes, bytes + sizeof *record);

    sprinkled = save;
    // Offsets run from 468619 to 893618, so the record must be larger than that. Offsets can
    // repeat, so at most 20,000 bytes change. The byte comes from the top bits, since the low bits
    // of such a generator repeat after short periods.
    for (int i = 0; i < 20000; ++i) sprinkled[468619 + next() % 425000] = uint8_t(next() >> 24);

    ScriptSaveData data;
    data.saveTitle = "Chapter 3";
    data.saveMessage = "The rain had not stopped since morning.";
    // The size tested here changes only when the text is rebuilt, so the loop ends after a whole
    // batch of 100: i = 99, 199 and so on.
    for (int i = 0; json.size() < 200 * 1024; ++i) {
      data.script.Variable.Insert("KEYWORD_" + std::to_string(i),
                                  ScriptSymbol{1, 300 + i, 0.0, ""});
      ScriptSymbol& v = data.script.Variable.LookUp("VAR_" + std::to_string(i));
      v.value = double(next() % 1000);
      if (i % 5 == 0) v.strValue = "text " + std::to_string(i);
      // Building the text covers all entries so far, so it is done once per hundred rather than
      // for each one.
      if (i % 100 == 99) json = BuildScriptSaveDataText(data);
    }
    // Cuts the text to exactly 204,800 bytes, usually in mid-entry; it serves as bytes to
    // compress, not as JSON to parse.
    json.resize(200 * 1024);
  }

  std::vector<uint8_t> save;
  std::vector<uint8_t> sprinkled;
  std::string json;
};

const Inputs& TheInputs() {
  static const Inputs inputs;
  return inputs;
}

// The pointer stays valid until the program exits, because it points into the static inputs.
const uint8_t* InputOf(int which, std::size_t& size) {
  const Inputs& inputs = TheInputs();
  if (which == 2) {
    size = inputs.json.size();
    return reinterpret_cast<const uint8_t*>(inputs.json.data());
  }
  const std::vector<uint8_t>& bytes = which == 0 ? inputs.save : inputs.sprinkled;
  size = bytes.size();
  return bytes.data();
}

// Call it after the timed loop, when the iteration count is final. A 51,200-byte stream from
// 204,800 bytes of input gives a ratio of 0.25.
void Label(benchmark::State& state, std::size_t inputSize, std::size_t streamSize) {
  static const char* const kNames[] = {"save record", "sprinkled record", "script JSON"};
  state.SetLabel(kNames[state.range(0)]);
  state.counters["bytes"] = double(streamSize);
  state.counters["ratio"] = double(streamSize) / double(inputSize);
  // Throughput counts uncompressed bytes for encoding and decoding alike, so their rates can be
  // compared directly.
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(inputSize));
}

void BM_LzssEncode(benchmark::State& state) {
  std::size_t size = 0;
  const uint8_t* input = InputOf(int(state.range(0)), size);
  // The state and the output vector live outside the loop, so creating them is not timed.
  auto lzss = std::make_unique<LzssState>();
  std::vector<uint8_t> out;
  for (auto _ : state) {
    if (LzssEncode(*lzss, input, size, out) != 0) state.SkipWithError("encode failed");
  }
  Label(state, size, out.size());
}
BENCHMARK(BM_LzssEncode)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_LzssEncodeTreeSearch(benchmark::State& state) {
  std::size_t size = 0;
  const uint8_t* input = InputOf(int(state.range(0)), size);
  auto lzss = std::make_unique<lzss_reference::LzssState>();
  std::vector<uint8_t> out;
  for (auto _ : state) {
    if (lzss_reference::Encode(*lzss, input, size, out) != 0) state.SkipWithError("encode failed");
  }
  Label(state, size, out.size());
}
BENCHMARK(BM_LzssEncodeTreeSearch)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_LzssDecode(benchmark::State& state) {
  std::size_t size = 0;
  const uint8_t* input = InputOf(int(state.range(0)), size);
  auto lzss = std::make_unique<LzssState>();
  std::vector<uint8_t> stream;
  // Encoding happens before the loop, so only decoding is timed; the same state object then serves
  // the decoder.
  LzssEncode(*lzss, input, size, stream);
  // The decoder is given the original length, and the buffer holds exactly that many bytes.
  std::vector<uint8_t> out(size);
  for (auto _ : state) {
    if (LzssDecode(*lzss, stream.data(), stream.size(), out.data(), size) != 0)
      state.SkipWithError("decode failed");
  }
  Label(state, size, stream.size());
}
BENCHMARK(BM_LzssDecode)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
