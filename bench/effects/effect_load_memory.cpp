// What large effect textures hold while they load, and how the frame and the end fare meanwhile.
// Each case runs in a process of its own, forked for it and set up as the program is; frames as
// the game makes them, one every 16.7 ms (an update, and a draw of each effect loaded).
//
// BM_EffectLargeTextureLoads/case:
// 0 four effects, each of two textures of 4096x4096 stored without packing at 16 bits a channel
//   (a file of 128 MiB each, as a tool writes a picture of noise), loaded in one frame, then
//   frames until all four have started. The time is the frame of the loads.
// 1 the same four loaded, and the runtime ended 300 ms later, its loads in flight (a device lost,
//   the game's exit). The time is the end.
// 2 an effect naming a fresh texture of 2048x2048 (a file of 16 MiB) loaded every frame for 240
//   frames, each released 30 frames after its load (30 effects held, 640 MiB once all are in),
//   as an EFFECT stream replacing its layers. The time is the longest frame.
// Counters: `longest_ms` the longest frame after the first, `peak_mib` the most the process held
// (its resident high-water mark) above what it held before the first load, `charged_mib` what
// the loaders' memory was charged at its most, `refused` the loads refused, `started` the effects
// that started, `end_ms` how long the runtime's end took.
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "../../tools/effect_builder.h"
#include "../../tools/effect_file_writer.h"
#include "../wall_clock.h"
#include "child_process.h"
#include "kit/draw.h"
#include "kit/effect.h"
#include "kit/effect/effect_manager.h"
#include "kit/graph.h"
#include "kit/process_memory.h"
#include "kit/system.h"

namespace {

namespace fs = std::filesystem;

void PutWord(std::ofstream& out, uint32_t v) {
  const char bytes[4] = {static_cast<char>(v >> 24), static_cast<char>(v >> 16),
                         static_cast<char>(v >> 8), static_cast<char>(v)};
  out.write(bytes, 4);
}

void PutChunk(std::ofstream& out, const char* type, const uint8_t* data, uint32_t size) {
  PutWord(out, size);
  uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
  if (size > 0) crc = crc32(crc, data, size);
  out.write(type, 4);
  out.write(reinterpret_cast<const char*>(data), size);
  PutWord(out, static_cast<uint32_t>(crc));
}

// An RGBA PNG of noise at `depth` bits a channel, deflated without packing, written a row at a
// time.
bool WriteStoredPng(const fs::path& path, int side, int depth) {
  std::ofstream out(path, std::ios::binary);
  out.write("\x89PNG\r\n\x1a\n", 8);
  uint8_t header[13] = {};
  for (int i = 0; i < 2; ++i) {
    header[4 * i] = static_cast<uint8_t>(side >> 24);
    header[4 * i + 1] = static_cast<uint8_t>(side >> 16);
    header[4 * i + 2] = static_cast<uint8_t>(side >> 8);
    header[4 * i + 3] = static_cast<uint8_t>(side);
  }
  header[8] = static_cast<uint8_t>(depth);
  header[9] = 6;
  PutChunk(out, "IHDR", header, sizeof header);
  const size_t rowBytes = static_cast<size_t>(side) * 4 * static_cast<size_t>(depth) / 8 + 1;
  std::vector<uint8_t> row(rowBytes), packed(rowBytes + 1024);
  std::mt19937 noise(7);
  z_stream z{};
  deflateInit(&z, 0);
  for (int y = 0; y < side; ++y) {
    row[0] = 0;
    for (size_t i = 1; i < rowBytes; ++i) row[i] = static_cast<uint8_t>(noise());
    z.next_in = row.data();
    z.avail_in = static_cast<uInt>(rowBytes);
    const int flush = y + 1 == side ? Z_FINISH : Z_NO_FLUSH;
    do {
      z.next_out = packed.data();
      z.avail_out = static_cast<uInt>(packed.size());
      deflate(&z, flush);
      const uint32_t produced = static_cast<uint32_t>(packed.size() - z.avail_out);
      if (produced > 0) PutChunk(out, "IDAT", packed.data(), produced);
    } while (z.avail_out == 0);
  }
  deflateEnd(&z);
  PutChunk(out, "IEND", nullptr, 0);
  return static_cast<bool>(out);
}

// An effect of a 128-pixel sprite for each texture, spawning one a frame.
bool WriteEffect(const fs::path& path, const std::vector<std::string>& textures) {
  EffectData data = MakeEffect();
  for (size_t i = 0; i < textures.size(); ++i) {
    const std::u16string name(textures[i].begin(), textures[i].end());
    const int sprite = AddEffectSprite(data, 0, AddEffectTexture(data, name));
    EffectNode& node = data.nodes[static_cast<size_t>(sprite)];
    SetEffectSpawning(node, 1, 1, 600, 600);
    SetEffectSize(node, 128);
    SetEffectMotion(node, EffectAt(-300 + 200 * static_cast<float>(i), 0), EffectAt(0, 0));
  }
  const std::vector<uint8_t> bytes = WriteEffectFile(data, 1810);
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// The effects of a case, written once: textures are hard links of one file each, so that every
// name is a file of its own to the runtime.
struct Game {
  fs::path folder;
  std::vector<std::u16string> effects;
};

Game WriteGame(int which) {
  Game game;
  game.folder =
      fs::temp_directory_path() / ("kuv_bench_large_textures_" + std::to_string(getpid()));
  fs::create_directories(game.folder);
  const bool stream = which == 2;
  const fs::path picture = game.folder / "picture.png";
  if (!WriteStoredPng(picture, stream ? 2048 : 4096, stream ? 8 : 16)) return {};
  const int effects = stream ? 240 : 4, perEffect = stream ? 1 : 2;
  for (int e = 0; e < effects; ++e) {
    std::vector<std::string> names;
    for (int t = 0; t < perEffect; ++t) {
      names.push_back("t" + std::to_string(e) + "_" + std::to_string(t) + ".png");
      fs::create_hard_link(picture, game.folder / names.back());
    }
    const fs::path effect = game.folder / ("e" + std::to_string(e) + ".efk");
    if (!WriteEffect(effect, names)) return {};
    const std::string path = effect.string();
    game.effects.emplace_back(path.begin(), path.end());
  }
  return game;
}

// Kilobytes of a line of /proc/self/status.
int64_t StatusKilobytes(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field, 0) == 0) return std::stoll(line.substr(std::strlen(field)));
  }
  return 0;
}

struct Run {
  double time = 0, longest = 0, end = 0;
  double peak = 0, charged = 0;
  int refused = 0, started = 0;
};

Run RunCase(int which, const Game& game) {
  SetUpProcessMemory();
  SetKitLogSink([](KitLogLevel, const char*) {});
  SetBackBufferSize(1280, 720);
  EffectManager* manager = CreateEffectManager(8000);
  SetEffectProjection2D(manager, 1280, 720);
  // The high-water mark starts again at what the process holds now.
  std::ofstream("/proc/self/clear_refs") << "5";
  const int64_t before = StatusKilobytes("VmRSS:");
  Run run;
  std::vector<int> handles;
  std::vector<bool> started;
  auto frame = [&] {
    UpdateEffectManager(manager, 1.0f);
    BeginEffectRender(manager);
    for (const int handle : handles)
      if (handle >= 0) DrawEffect(manager, handle);
    EndEffectRender(manager);
    run.charged = std::max(run.charged, EffectLoadsCharged(manager) / 1048576.0);
    for (size_t i = 0; i < handles.size(); ++i) {
      if (!started[i] && handles[i] >= 0 && EffectLiveInstanceCount(manager, handles[i]) > 0) {
        started[i] = true;
        ++run.started;
      }
    }
  };
  auto load = [&](const std::u16string& path) {
    const int handle = LoadEffect(manager, path, 1.0f);
    if (handle < 0) ++run.refused;
    if (handle >= 0) PlayEffect(manager, handle, 640, -360, 0);
    handles.push_back(handle);
    started.push_back(false);
  };
  constexpr auto kFrame = std::chrono::microseconds(16667);
  constexpr size_t kHeld = 30;
  const auto start = WallClock::now();
  auto next = start;
  if (which == 2) {
    for (size_t f = 0; f < game.effects.size(); ++f) {
      const auto frameStart = WallClock::now();
      load(game.effects[f]);
      if (f >= kHeld && handles[f - kHeld] >= 0) ReleaseEffect(manager, handles[f - kHeld]);
      frame();
      run.longest = std::max(run.longest, 1000 * Seconds(frameStart, WallClock::now()));
      next += kFrame;
      std::this_thread::sleep_until(next);
    }
    run.time = run.longest;
  } else {
    for (const std::u16string& path : game.effects) load(path);
    frame();
    run.time = 1000 * Seconds(start, WallClock::now());
    const auto ending = start + std::chrono::milliseconds(which == 1 ? 300 : 60'000);
    while (WallClock::now() < ending && run.started < 4) {
      next += kFrame;
      std::this_thread::sleep_until(next);
      const auto frameStart = WallClock::now();
      frame();
      run.longest = std::max(run.longest, 1000 * Seconds(frameStart, WallClock::now()));
    }
  }
  const auto end = WallClock::now();
  DestroyEffectManager(manager);
  run.end = 1000 * Seconds(end, WallClock::now());
  if (which == 1) run.time = run.end;
  run.peak = static_cast<double>(StatusKilobytes("VmHWM:") - before) / 1024;
  return run;
}

void BM_EffectLargeTextureLoads(benchmark::State& state) {
  const int which = static_cast<int>(state.range(0));
  const Game game = WriteGame(which);
  if (game.effects.empty()) {
    state.SkipWithError("the effects' files cannot be written");
    return;
  }
  Run last;
  for (auto _ : state) {
    Run run;
    if (!RunInChildProcess([&] { return RunCase(which, game); }, &run)) {
      state.SkipWithError("the case did not report");
      break;
    }
    state.SetIterationTime(run.time / 1000);
    last = run;
  }
  fs::remove_all(game.folder);
  state.counters["longest_ms"] = last.longest;
  state.counters["peak_mib"] = last.peak;
  state.counters["charged_mib"] = last.charged;
  state.counters["refused"] = last.refused;
  state.counters["started"] = last.started;
  state.counters["end_ms"] = last.end;
}
BENCHMARK(BM_EffectLargeTextureLoads)
    ->DenseRange(0, 2)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
