// Loading effects. An effect of 100 nodes (sprites, rings, ribbons and tracks in chains of four,
// each with motion, fades and eased colours), and effects of many sprites under the root, each
// spawning without end, one a frame, with a motion; all written at the latest version.
//
// BM_EffectLoad: ReadEffectFile over the 100-node file in memory: the decode alone.
// BM_EffectWholeLoad/nodes/updates: LoadEffect of a file from a folder (reading, decoding and
// preparing it; it names no textures), then, when it loaded, `updates` updates of it playing. A
// runtime is started afresh for each iteration and shut down after it, neither timed. 100 nodes
// is the 100-node effect; more are sprites spawning without end, which fill the pool of 8000
// within the updates; 0 is a file as large as an effect may be (a sprite on a long curve). The
// counter `loaded` is 1 when the file loaded, 0 when it was refused.
// BM_EffectNamedLoad/picture/copies/shared: LoadEffect of a sprite on a curve and a model that
// names a texture of 512x512 pixels of noise (picture 0: a PNG; 1: a plain JPEG; 2: a progressive
// JPEG of 16 scans, the most a texture may have; 3: a DXT5 DDS; 4: a JPEG of 500 scans, the most
// the decoder takes, which a texture may not have), the largest model (16,384 vertices and as
// many faces) and curve (4,096 points) a file may be. `copies` 2 names two files of each, the
// most models and curves an effect may come to (their two textures still decoded in the frame of
// the load), 3 three: the effect is refused with one line. Each load runs in a process of its
// own, forked for it and set up as the program is (the memory of its large blocks new at each
// load), after one load and release of the same effect, every free page given back. Cold (shared
// 0): nothing held; shared 1: the same effect loaded a second time while the first is held. The
// counters: `faults`, the pages the load touched first; `lines`, what it logged (0 when all of it
// loaded); `loaded`, 1 when the effect loaded.
// BM_EffectTextureLoad/case: an effect of eight sprites naming the textures authors make, their
// files read, decoded and halved by the loader threads unless they are few and small: 0 eight of
// 256x256 (as the editor's Benediction.efk), 1 eight of 1024x1024, 2 seven of 256x256 and one
// flipbook atlas of 2048x2048, 3 eight of 2048x2048; each a glow with fine grain, so that it packs
// as an author's picture does (a PNG of some half its pixels' bytes). Frames as the game makes
// them, one every 16.7 ms: the load and the first update in the first, then updates and draws
// until the effect has started. In a process of its own, after one load and release of the same
// effect. The time is the load's frame, on the frame's thread; `frames` how many frames the
// effect waited for its files (0: it started in the frame of its load), `wait_ms` until it
// started, `longest_ms` the longest frame meanwhile.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "../../tests/support/jpeg_writing.h"
#include "../../tools/effect_builder.h"
#include "../../tools/effect_file_writer.h"
#include "../../tools/effect_textures.h"
#include "base/files/folders.h"
#include "base/files/resource_lookup.h"
#include "child_process.h"
#include "kit/draw.h"
#include "kit/effect.h"
#include "kit/effect/effect_manager.h"
#include "kit/effect/read/effect_reader.h"
#include "kit/file.h"
#include "kit/graph.h"
#include "kit/process_memory.h"
#include "kit/system.h"

namespace {

constexpr int kHundred = 100;

EffectData HundredNodeEffect(bool textures) {
  EffectData data = MakeEffect();
  if (textures) data.colorTextures = {u"Texture/spark.png", u"Texture/ring.png"};
  const int spark = textures ? 0 : -1, ring = textures ? 1 : -1;
  int parent = 0;
  for (int i = 0; i < kHundred; ++i) {
    if (i % 4 == 0) parent = 0;
    int node = 0;
    switch (i % 4) {
      case 0:
        node = AddEffectSprite(data, parent, spark);
        break;
      case 1:
        node = AddEffectRing(data, parent, ring, 1, 2);
        break;
      case 2:
        node = AddEffectRibbon(data, parent, spark);
        break;
      default:
        node = AddEffectTrack(data, parent, ring, 2);
        break;
    }
    EffectNode& n = data.nodes[static_cast<size_t>(node)];
    SetEffectSpawning(n, 20, 2, 30, 60);
    SetEffectMotion(n, EffectAt(-5, 0), EffectAt(1, 2), EffectAt(0, -0.1f));
    SetEffectSpin(n, 0, 6.28f, -0.1f, 0.1f);
    SetEffectSizeEase(n, 1, 4, 21);
    SetEffectFades(n, 5, 10);
    n.sprite.color = n.ribbon.color = EffectColorEase(EffectRGB(0xFFE080), EffectRGB(0xFF4000, 0));
    parent = node;
  }
  return data;
}

// `count` sprites under the root, each spawning without end; draw slots are shared past the
// most a file may name.
EffectData EndlessSprites(int count) {
  EffectData data = MakeEffect();
  data.nodes.reserve(static_cast<size_t>(count) + 1);
  for (int i = 0; i < count; ++i) {
    EffectNode& n = data.nodes[static_cast<size_t>(AddEffectSprite(data, 0, -1))];
    n.drawSlot = i % 1024;
    SetEffectSpawning(n, 2147483647, 1, 30, 60);
    SetEffectMotion(n, EffectAt(-5, 0), EffectAt(1, 2), EffectAt(0, -0.1f));
  }
  data.drawSlotCount = std::min(count, 1024);
  return data;
}

// As large a file as an effect may be (just under 4 MiB): one sprite moving along a curve of
// some 350,000 keys a channel.
EffectData LongestCurve() {
  EffectData data = MakeEffect();
  EffectNode& n = data.nodes[static_cast<size_t>(AddEffectSprite(data, 0, -1))];
  SetEffectSpawning(n, 2147483647, 1, 30, 60);
  n.translation.kind = 3;
  constexpr int32_t kKeys = ((4 << 20) - 8192) / 12;
  n.translation.curve.channels.resize(3);
  for (EffectCurveChannel& channel : n.translation.curve.channels) {
    channel.length = kKeys - 1;
    channel.step = 1;
    channel.keys.resize(kKeys);
    for (int32_t k = 0; k < kKeys; ++k) channel.keys[static_cast<size_t>(k)] = k % 100 * 0.5f;
  }
  return data;
}

void BM_EffectLoad(benchmark::State& state) {
  const std::vector<uint8_t> file = WriteEffectFile(HundredNodeEffect(true), 1810);
  for (auto _ : state) {
    EffectData data;
    std::string why;
    if (!ReadEffectFile(file.data(), file.size(), &data, &why) ||
        data.nodes.size() != kHundred + 1) {
      state.SkipWithError(("the effect was refused: " + why).c_str());
      break;
    }
    benchmark::DoNotOptimize(data.nodes.data());
  }
  state.counters["bytes"] = static_cast<double>(file.size());
}
BENCHMARK(BM_EffectLoad)->Unit(benchmark::kMicrosecond);

void BM_EffectWholeLoad(benchmark::State& state) {
  const int nodes = static_cast<int>(state.range(0));
  const int updates = static_cast<int>(state.range(1));
  const std::vector<uint8_t> file = WriteEffectFile(nodes == 0          ? LongestCurve()
                                                    : nodes == kHundred ? HundredNodeEffect(false)
                                                                        : EndlessSprites(nodes),
                                                    1810);
  const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                       ("kuv_bench_effect_load_" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::string path = (folder / "load.efk").string();
  if (!KitWriteFileReplacing(path.c_str(), file.data(), file.size())) {
    state.SkipWithError("the effect file cannot be written");
    return;
  }
  const std::u16string widePath(path.begin(), path.end());
  // A refusal is logged at each load.
  SetKitLogSink([](KitLogLevel, const char*) {});
  bool loaded = false;
  for (auto _ : state) {
    state.PauseTiming();
    EffectManager* manager = CreateEffectManager(8000);
    SetEffectProjection2D(manager, 1280, 720);
    state.ResumeTiming();
    const int handle = LoadEffect(manager, widePath, 1.0f);
    loaded = handle >= 0;
    if (loaded && updates > 0) {
      PlayEffect(manager, handle, 640, -360, 0);
      for (int k = 0; k < updates; ++k) UpdateEffectManager(manager, 1.0f);
    }
    state.PauseTiming();
    DestroyEffectManager(manager);
    state.ResumeTiming();
  }
  SetKitLogSink(nullptr);
  std::filesystem::remove_all(folder);
  state.counters["bytes"] = static_cast<double>(file.size());
  state.counters["loaded"] = loaded ? 1 : 0;
}
BENCHMARK(BM_EffectWholeLoad)
    ->Args({kHundred, 0})
    ->Args({1024, 0})
    ->Args({1024, 10})
    ->Args({16000, 0})
    ->Args({16000, 10})
    ->Args({0, 0})
    ->Args({0, 10})
    ->Unit(benchmark::kMillisecond);

// The largest picture a texture may be, of noise so that nothing packs.
constexpr int kSide = 512;

std::vector<uint8_t> Noise(size_t bytes) {
  std::mt19937 random(7);
  std::vector<uint8_t> out(bytes);
  for (uint8_t& b : out) b = static_cast<uint8_t>(random());
  return out;
}

std::vector<uint8_t> NoisePng() {
  const std::vector<uint8_t> pixels = Noise(size_t{kSide} * kSide * 4);
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = image.height = kSide;
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
  std::vector<uint8_t> out(size);
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr)) {
    return {};
  }
  out.resize(size);
  return out;
}

// A JPEG of noise in `scans` scans.
std::vector<uint8_t> NoiseJpeg(int scans) {
  return EncodeJpeg(kSide, kSide, JCS_RGB, 3, Noise(size_t{kSide} * kSide * 3), scans);
}

// DXT5 blocks of noise behind a DDS header.
std::vector<uint8_t> NoiseDds() {
  std::vector<uint8_t> out(128, 0);
  auto word = [&out](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
      out[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
  };
  out[0] = 'D', out[1] = 'D', out[2] = 'S', out[3] = ' ';
  word(4, 124);
  word(8, 0x1007);
  word(12, kSide);
  word(16, kSide);
  word(76, 32);
  word(80, 0x4);
  out[84] = 'D', out[85] = 'X', out[86] = 'T', out[87] = '5';
  word(108, 0x1000);
  const std::vector<uint8_t> blocks = Noise(size_t{kSide / 4} * (kSide / 4) * 16);
  out.insert(out.end(), blocks.begin(), blocks.end());
  return out;
}

EffectModelMesh LargestModel() {
  EffectModelMesh mesh;
  mesh.frames.resize(1);
  EffectModelMesh::Frame& frame = mesh.frames[0];
  frame.vertices.resize(kEffectMaxModelVertices);
  for (size_t i = 0; i < frame.vertices.size(); ++i) {
    const float t = static_cast<float>(i) / kEffectMaxModelVertices;
    frame.vertices[i] = {{t, 1 - t, t * t}, {t, 1 - t}, {255, 255, 255, 255}};
  }
  frame.indices.resize(size_t{kEffectMaxModelFaces} * 3);
  for (size_t i = 0; i < frame.indices.size(); ++i) {
    frame.indices[i] = static_cast<uint32_t>(i * 7919 % frame.vertices.size());
  }
  return mesh;
}

EffectCurveFile LargestCurve() {
  EffectCurveFile curve;
  curve.order = 4;
  curve.dimension = 3;
  curve.points.resize(kEffectMaxCurvePoints);
  for (size_t i = 0; i < curve.points.size(); ++i) {
    curve.points[i] = {static_cast<double>(i), std::sin(0.01 * static_cast<double>(i)), 0, 1};
  }
  curve.knots.resize(curve.points.size() + 4);
  for (size_t i = 0; i < curve.knots.size(); ++i) curve.knots[i] = static_cast<double>(i);
  return curve;
}

bool WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::filesystem::create_directories(path.parent_path());
  return !bytes.empty() && KitWriteFileReplacing(path.string().c_str(), bytes.data(), bytes.size());
}

// An effect naming `copies` files of each kind (one picture kind for all its textures), written
// into `folder` with them; its path, empty when a file cannot be written.
std::string WriteNamingEffect(const std::filesystem::path& folder, int picture, int copies) {
  const char* extensions[] = {".png", ".jpg", ".jpg", ".dds", ".jpg"};
  const std::vector<uint8_t> texture = picture == 0   ? NoisePng()
                                       : picture == 1 ? NoiseJpeg(1)
                                       : picture == 2 ? NoiseJpeg(16)
                                       : picture == 3 ? NoiseDds()
                                                      : NoiseJpeg(500);
  const std::vector<uint8_t> model = WriteEffectModelFile(LargestModel(), 6);
  const std::vector<uint8_t> curve = WriteEffectCurveFile(LargestCurve());
  EffectData data = MakeEffect();
  for (int i = 0; i < copies; ++i) {
    const std::string n = std::to_string(i);
    const std::string textureName = "Texture/largest" + n + extensions[picture];
    const std::string modelName = "Model/largest" + n + ".efkmodel";
    const std::string curveName = "Curve/largest" + n + ".efkcurve";
    if (!WriteFile(folder / textureName, texture) || !WriteFile(folder / modelName, model) ||
        !WriteFile(folder / curveName, curve)) {
      return {};
    }
    data.colorTextures.emplace_back(textureName.begin(), textureName.end());
    data.models.emplace_back(modelName.begin(), modelName.end());
    data.curves.emplace_back(curveName.begin(), curveName.end());
  }
  const int sprite = AddEffectSprite(data, 0, 0);
  EffectTranslation& path = data.nodes[static_cast<size_t>(sprite)].translation;
  path.kind = 4;
  path.nurbsIndex = 0;
  AddEffectNode(data, 0, kEffectNodeModel);
  data.nodes.back().model.modelIndex = 0;
  const std::vector<uint8_t> file = WriteEffectFile(data, 1810);
  const std::filesystem::path effect = folder / "named.efk";
  return WriteFile(effect, file) ? effect.string() : std::string();
}

// What a child reports of its load.
struct LoadRun {
  double seconds = 0;
  long faults = 0;
  int lines = 0;
  bool loaded = false;
};

int g_lines = 0;

// The load as the program makes it, in a process of its own: its allocator set up as the
// program's is (large blocks mapped on their own, their pages new at each load), and the effect
// loaded and released once before, so that what the process does once (code first run, memory
// first made) is not counted. Cold: nothing held; `shared`: the same effect loaded and held.
LoadRun LoadInChild(const std::u16string& path, bool shared) {
  SetUpProcessMemory();
  // The parts past an effect's bound are logged at each load: counted, not shown.
  SetKitLogSink([](KitLogLevel, const char*) { ++g_lines; });
  EffectManager* manager = CreateEffectManager(8000);
  SetEffectProjection2D(manager, 1280, 720);
  ReleaseEffect(manager, LoadEffect(manager, path, 1.0f));
  if (shared) LoadEffect(manager, path, 1.0f);
  // What is free in the heap (this load's, the parent's) goes back to the system, so that the
  // load's memory is new to the process wherever it comes from, as the program's large blocks
  // are.
  malloc_trim(0);
  g_lines = 0;
  LoadRun run;
  const long faults = MinorFaults();
  const auto start = std::chrono::steady_clock::now();
  run.loaded = LoadEffect(manager, path, 1.0f) >= 0;
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.faults = MinorFaults() - faults;
  run.lines = g_lines;
  return run;
}

void BM_EffectNamedLoad(benchmark::State& state) {
  const int picture = static_cast<int>(state.range(0));
  const int copies = static_cast<int>(state.range(1));
  const bool shared = state.range(2) != 0;
  const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                       ("kuv_bench_effect_named_" + std::to_string(getpid()));
  const std::string path = WriteNamingEffect(folder, picture, copies);
  if (path.empty()) {
    state.SkipWithError("the effect's files cannot be written");
    return;
  }
  const std::u16string widePath(path.begin(), path.end());
  LoadRun last;
  for (auto _ : state) {
    LoadRun run;
    const bool received = RunInChildProcess([&] { return LoadInChild(widePath, shared); }, &run);
    if (!received) {
      state.SkipWithError("the child process did not report");
      break;
    }
    state.SetIterationTime(run.seconds);
    last = run;
  }
  std::filesystem::remove_all(folder);
  state.counters["faults"] = static_cast<double>(last.faults);
  state.counters["lines"] = last.lines;
  state.counters["loaded"] = last.loaded ? 1 : 0;
}
BENCHMARK(BM_EffectNamedLoad)
    ->ArgsProduct({{0, 1, 2, 3, 4}, {1}, {0}})
    ->Args({0, 1, 1})
    ->ArgsProduct({{0, 1, 2, 3}, {2}, {0}})
    ->Args({0, 3, 0})
    ->Iterations(8)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// An effect drawing 100 textures found nowhere, in a game folder of its own made the current
// folder: the names are looked up as the game looks up its files, until an effect's 32. The
// counter `lines` is what a load logs in a runtime that has loaded it before (`first_lines` in a
// new one): a name found nowhere is said once for the runtime's life.
void BM_EffectMissingNamesLoad(benchmark::State& state) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                       ("kuv_bench_effect_names_" + std::to_string(getpid()));
  std::filesystem::create_directories(folder / "kuv/effect");
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  g_dataFolder = "kuv\\";
  g_updateFolder = "kuv\\update\\";
  g_cacheFolder = "cache\\";
  EffectData data = MakeEffect();
  for (int i = 0; i < 100; ++i) {
    const std::string name = "Texture/gone" + std::to_string(i) + ".png";
    data.colorTextures.emplace_back(name.begin(), name.end());
    AddEffectSprite(data, 0, i);
  }
  const std::vector<uint8_t> file = WriteEffectFile(data, 1810);
  if (!KitWriteFileReplacing("kuv/effect/names.efk", file.data(), file.size())) {
    state.SkipWithError("the effect file cannot be written");
  }
  static int lines = 0;
  SetKitLogSink([](KitLogLevel, const char*) { ++lines; });
  int linesOfALoad = 0, firstLines = 0;
  for (auto _ : state) {
    state.PauseTiming();
    EffectManager* manager = CreateEffectManager(8000);
    SetEffectNameResolver(manager, [](const std::string& path) { return GetImageCache(path); });
    lines = 0;
    state.ResumeTiming();
    ReleaseEffect(manager, LoadEffect(manager, u"kuv\\effect\\names.efk", 1.0f));
    state.PauseTiming();
    firstLines = lines;
    lines = 0;
    ReleaseEffect(manager, LoadEffect(manager, u"kuv\\effect\\names.efk", 1.0f));
    linesOfALoad = lines;
    DestroyEffectManager(manager);
    state.ResumeTiming();
  }
  SetKitLogSink(nullptr);
  g_dataFolder.clear();
  g_updateFolder.clear();
  g_cacheFolder.clear();
  std::filesystem::current_path(previous);
  std::filesystem::remove_all(folder);
  state.counters["lines"] = linesOfALoad;
  state.counters["first_lines"] = firstLines;
}
BENCHMARK(BM_EffectMissingNamesLoad)->Unit(benchmark::kMillisecond);

// A glow `side` pixels square with a fine grain in its colour and alpha, as the textures authors
// draw effects with are: its PNG packs to some half of its pixels' bytes.
std::vector<png_byte> AuthorTexture(int side, uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<png_byte> pixels =
      effect_textures::WhiteLight(side, side, [side](float dx, float dy) {
        return effect_textures::Falloff(std::sqrt(dx * dx + dy * dy) /
                                        (0.5f * static_cast<float>(side)));
      });
  for (size_t i = 0; i < pixels.size(); i += 4) {
    const uint32_t grain = random();
    for (size_t c = 0; c < 3; ++c)
      pixels[i + c] = static_cast<png_byte>(224 + (grain >> (8 * c)) % 32);
    pixels[i + 3] = static_cast<png_byte>(std::min(255u, pixels[i + 3] + (grain >> 24) % 16));
  }
  return pixels;
}

// The sides of the eight textures of each case of BM_EffectTextureLoad.
std::vector<int> TextureSides(int which) {
  switch (which) {
    case 0:
      return std::vector<int>(8, 256);
    case 1:
      return std::vector<int>(8, 1024);
    case 2: {
      std::vector<int> sides(8, 256);
      sides.back() = 2048;
      return sides;
    }
    default:
      return std::vector<int>(8, 2048);
  }
}

// Eight sprites side by side across a 1280x720 screen, each drawing its own texture, written into
// `folder` with the textures; its path, empty when a file cannot be written.
std::string WriteTexturedEffect(const std::filesystem::path& folder,
                                const std::vector<int>& sides) {
  EffectData data = MakeEffect();
  for (size_t i = 0; i < sides.size(); ++i) {
    const std::string name = "Texture/t" + std::to_string(i) + ".png";
    std::filesystem::create_directories((folder / name).parent_path());
    if (!WritePixelsPng(sides[i], sides[i], AuthorTexture(sides[i], static_cast<uint32_t>(i)),
                        folder / name)) {
      return {};
    }
    const int sprite =
        AddEffectSprite(data, 0, AddEffectTexture(data, std::u16string(name.begin(), name.end())));
    EffectNode& node = data.nodes[static_cast<size_t>(sprite)];
    SetEffectSpawning(node, 1, 1, 600, 600);
    SetEffectSize(node, 128);
    SetEffectMotion(node, EffectAt(-560 + 160 * static_cast<float>(i), 0), EffectAt(0, 0));
  }
  const std::filesystem::path effect = folder / "textured.efk";
  return WriteFile(effect, WriteEffectFile(data, 1810)) ? effect.string() : std::string();
}

// What a child reports of a load that may wait for its files.
struct WaitRun {
  double loadFrame = 0, longest = 0, waited = 0;
  int frames = 0;
  bool started = false;
};

double MillisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

WaitRun LoadAndWaitInChild(const std::u16string& path) {
  SetUpProcessMemory();
  SetKitLogSink([](KitLogLevel, const char*) {});
  SetBackBufferSize(1280, 720);
  EffectManager* manager = CreateEffectManager(8000);
  SetEffectProjection2D(manager, 1280, 720);
  // Once before, released and gone, so that what the process does once is not counted.
  const int before = LoadEffect(manager, path, 1.0f);
  WaitForEffectLoads(manager);
  ReleaseEffect(manager, before);
  for (int k = 0; k < 3; ++k) UpdateEffectManager(manager, 1.0f);
  malloc_trim(0);
  auto frame = [manager](int handle) {
    UpdateEffectManager(manager, 1.0f);
    BeginEffectRender(manager);
    DrawEffect(manager, handle);
    EndEffectRender(manager);
  };
  constexpr auto kFrame = std::chrono::microseconds(16667);
  WaitRun run;
  const auto start = std::chrono::steady_clock::now();
  const int handle = LoadEffect(manager, path, 1.0f);
  PlayEffect(manager, handle, 640, -360, 0);
  frame(handle);
  run.loadFrame = run.longest = MillisecondsSince(start);
  for (auto next = start + kFrame; run.frames < 600; next += kFrame) {
    if (EffectLiveInstanceCount(manager, handle) > 0) {
      run.started = true;
      break;
    }
    std::this_thread::sleep_until(next);
    const auto frameStart = std::chrono::steady_clock::now();
    frame(handle);
    run.longest = std::max(run.longest, MillisecondsSince(frameStart));
    ++run.frames;
  }
  run.waited = MillisecondsSince(start);
  return run;
}

void BM_EffectTextureLoad(benchmark::State& state) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                       ("kuv_bench_effect_textures_" + std::to_string(getpid()));
  const std::string path =
      WriteTexturedEffect(folder, TextureSides(static_cast<int>(state.range(0))));
  if (path.empty()) {
    state.SkipWithError("the effect's files cannot be written");
    return;
  }
  const std::u16string widePath(path.begin(), path.end());
  WaitRun last;
  for (auto _ : state) {
    WaitRun run;
    if (!RunInChildProcess([&] { return LoadAndWaitInChild(widePath); }, &run) || !run.started) {
      state.SkipWithError("the effect did not start");
      break;
    }
    state.SetIterationTime(run.loadFrame / 1000);
    last = run;
  }
  std::filesystem::remove_all(folder);
  state.counters["frames"] = last.frames;
  state.counters["wait_ms"] = last.waited;
  state.counters["longest_ms"] = last.longest;
}
BENCHMARK(BM_EffectTextureLoad)
    ->DenseRange(0, 3)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
