// Effects whose textures the loader threads read and decode: when such an effect starts and what
// it draws first, the loads shared and dropped, the bound on all effects' files together, and
// names found nowhere.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "effect_builder.h"
#include "effect_file_writer.h"
#include "kit/charset.h"
#include "kit/effect.h"
#include "kit/effect/effect_manager.h"
#include "kit/effect/load/effect_load_pool.h"
#include "kit/effect/load/effect_texture_job.h"
#include "kit/file.h"
#include "kit/image/decode_stop.h"
#include "kit/kit_fixture.h"
#include "kit/system.h"
#include "kit/testing.h"
#include "support/plain_source.h"
#include "support/png_writing.h"
#include "support/temp_folder.h"

namespace {

// The plain file source, counting the opens of each path, those of the loader threads apart;
// `onLoaderRead` is called at each read of a loader thread with the file's path.
class CountingSource : public PlainPassSource {
 public:
  std::function<void(const std::string& path)> onLoaderRead;

  int Opens(const std::string& part, bool byLoaders) const {
    std::lock_guard lock(mutex_);
    const auto& paths = byLoaders ? loaderOpened_ : opened_;
    return static_cast<int>(std::count_if(paths.begin(), paths.end(), [&](const std::string& p) {
      return p.find(part) != std::string::npos;
    }));
  }
  int64_t Open(const char* path) override {
    const int64_t handle = PlainPassSource::Open(path);
    std::lock_guard lock(mutex_);
    (std::this_thread::get_id() == main_ ? opened_ : loaderOpened_).push_back(path);
    paths_[handle] = path;
    return handle;
  }
  int64_t Read(int64_t h, void* b, int64_t n) override {
    if (onLoaderRead && std::this_thread::get_id() != main_) {
      std::string path;
      {
        std::lock_guard lock(mutex_);
        path = paths_[h];
      }
      onLoaderRead(path);
    }
    return PlainPassSource::Read(h, b, n);
  }

 private:
  const std::thread::id main_ = std::this_thread::get_id();
  mutable std::mutex mutex_;
  std::vector<std::string> opened_, loaderOpened_;
  std::map<int64_t, std::string> paths_;
};

std::mutex g_logMutex;
std::vector<std::string> g_logged;

std::vector<std::string> Logged() {
  std::lock_guard lock(g_logMutex);
  return g_logged;
}

// A PNG of `width` x `height` (square when no height is given), every dot `colour` (opaque):
// cheap to write and to read, however large.
std::string SolidPng(int width, KitPixel colour, int height = 0) {
  if (height == 0) height = width;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGBA;
  const uint32_t dot =
      uint32_t{colour.r} | uint32_t{colour.g} << 8 | uint32_t{colour.b} << 16 | uint32_t{255} << 24;
  const std::vector<uint32_t> dots(static_cast<size_t>(width) * height, dot);
  png_alloc_size_t size = 0;
  png_image_write_to_memory(&image, nullptr, &size, 0, dots.data(), 0, nullptr);
  std::string out(size, '\0');
  EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, dots.data(), 0, nullptr));
  out.resize(size);
  return out;
}

// The same stored without packing, as a picture of noise would be: a file of some 4 bytes a
// pixel, which the loader threads read.
std::string StoredPng(int side, KitPixel colour) {
  PngFixture fixture;
  fixture.width = fixture.height = side;
  fixture.compressionLevel = 0;
  fixture.samples.reserve(static_cast<size_t>(side) * side * 4);
  for (int i = 0; i < side * side; ++i)
    fixture.samples.insert(fixture.samples.end(), {colour.r, colour.g, colour.b, 255});
  const std::vector<uint8_t> out = EncodePng(fixture);
  return std::string(out.begin(), out.end());
}

// A DDS whose header says `side` x `side` in DXT1 blocks and holds none: judged by its header
// alone, it never decodes.
std::string HeaderOnlyDds(int32_t side) {
  std::string o(128, '\0');
  auto word = [&o](size_t at, uint32_t v) {
    for (size_t i = 0; i < 4; ++i) o[at + i] = static_cast<char>(v >> (8 * i));
  };
  o.replace(0, 4, "DDS ");
  word(4, 124);
  word(8, 0x1007);
  word(12, static_cast<uint32_t>(side));
  word(16, static_cast<uint32_t>(side));
  word(76, 32);
  word(80, 0x4);
  o.replace(84, 4, "DXT1");
  word(108, 0x1000);
  return o;
}

constexpr KitPixel kBackground = {0, 0, 0, 255};

class EffectLoad : public KitFixture {
 protected:
  void SetUp() override {
    KitFixture::SetUp();
    KitTestStartClock();
    Fill(DX_SCREEN_BACK, kBackground);
    g_logged.clear();
    SetKitLogSink([](KitLogLevel, const char* line) {
      std::lock_guard lock(g_logMutex);
      g_logged.push_back(line);
    });
    SetKitFileSource(&source_);
    manager_ = CreateEffectManager(8000);
    ASSERT_NE(manager_, nullptr);
    SetEffectProjection2D(manager_, 640, 480);
  }
  void TearDown() override {
    source_.onLoaderRead = nullptr;
    HoldEffectLoads(manager_, false);
    DestroyEffectManager(manager_);
    SetKitFileSource(nullptr);
    SetKitLogSink(nullptr);
    KitTestStopClock();
    KitFixture::TearDown();
  }

  // An effect of a 32-pixel sprite for each texture, side by side 40 pixels apart from the
  // effect's place, each drawing its texture over the screen: one is born every frame, and each
  // lives 60 frames.
  std::string WriteEffect(const std::string& name, const std::vector<std::string>& textures) {
    return WriteEffect(name, Sprites(textures));
  }
  static EffectData Sprites(const std::vector<std::string>& textures) {
    EffectData data = MakeEffect();
    for (size_t i = 0; i < textures.size(); ++i) {
      const std::u16string texture(textures[i].begin(), textures[i].end());
      const int sprite = AddEffectSprite(data, 0, AddEffectTexture(data, texture));
      EffectNode& node = data.nodes[static_cast<size_t>(sprite)];
      SetEffectSpawning(node, 60, 1, 60, 60);
      SetEffectSize(node, 32);
      SetEffectMotion(node, EffectAt(40.0f * static_cast<float>(i), 0), EffectAt(0, 0));
      node.renderer.blend = 1;
      node.sprite.color = EffectColorFixed(EffectRGB(0xFFFFFF));
    }
    return data;
  }
  std::string WriteEffect(const std::string& name, const EffectData& data) {
    const std::vector<uint8_t> bytes = WriteEffectFile(data, 1610);
    return folder_.Write(name, std::string(bytes.begin(), bytes.end()));
  }
  int Load(const std::string& path) {
    std::u16string wide;
    EXPECT_TRUE(Utf8ToUtf16(path, wide));
    return LoadEffect(manager_, wide, 1.0f);
  }
  // Loads and plays the effect at (40, 100) on the screen.
  int Play(const std::string& path) {
    const int handle = Load(path);
    EXPECT_GE(handle, 0);
    EXPECT_EQ(PlayEffect(manager_, handle, 40, -100, 0), 0);
    return handle;
  }
  // One frame: the update, then the effect drawn over a cleared screen.
  void Frame(int handle) {
    UpdateEffectManager(manager_, 1.0f);
    Fill(DX_SCREEN_BACK, kBackground);
    BeginEffectRender(manager_);
    DrawEffect(manager_, handle);
    EndEffectRender(manager_);
  }
  // What the middle of sprite `i` shows.
  static KitPixel Sprite(int i) { return KitTestReadPixel(DX_SCREEN_BACK, 40 + 40 * i, 100); }

  CountingSource source_;
  TempFolder folder_{"effect_load"};
  EffectManager* manager_ = nullptr;
};

// Regression: a texture over 512 x 512 was refused, and with it every file named after it, so the
// editor's effects with the textures authors make drew as white rectangles and bars; loading
// one of them within the bounds took the frame's thread for up to half a second.
TEST_F(EffectLoad, AnEffectOfLargeTexturesStartsOnceTheyAreInAndDrawsThemFromItsFirstFrame) {
  // The editor's kind of effect: small textures with one large flipbook atlas, and larger ones.
  const KitPixel colours[] = {{200, 40, 40, 255}, {40, 200, 40, 255}, {40, 40, 200, 255}};
  folder_.Write("fx/small.png", SolidPng(256, colours[0]));
  folder_.Write("fx/atlas.png", StoredPng(2048, colours[1]));
  folder_.Write("fx/large.png", SolidPng(1024, colours[2]));
  // The first sprite stands as far right of its place as the effect has played frames.
  EffectData data = Sprites({"small.png", "atlas.png", "large.png"});
  EffectEquation frames;
  frames.registerCount = 3;
  EffectEquation::Operator sixty, times;
  sixty.outputs = {1};
  sixty.attributes = {std::bit_cast<int32_t>(60.0f)};
  times.opcode = 3;
  times.inputs = {0x1100, 1};  // the effect's time in seconds
  times.outputs = {0};
  frames.operators = {sixty, times};
  frames.outputs[1] = frames.outputs[2] = frames.outputs[3] = 2;
  data.equations = {frames};
  data.nodes[1].translation = EffectTranslation();
  data.nodes[1].translation.refFixed = 0;
  HoldEffectLoads(manager_, true);
  const int handle = Play(WriteEffect("fx/mixed.efk", data));
  // Its textures are in flight: it exists, and it neither ages nor draws.
  for (int frame = 0; frame < 5; ++frame) {
    Frame(handle);
    ASSERT_TRUE(EffectExists(manager_, handle));
    EXPECT_EQ(EffectLiveInstanceCount(manager_, handle), 0);
    for (int i = 0; i < 3; ++i) ASSERT_EQ(Sprite(i), kBackground) << "sprite " << i;
  }
  HoldEffectLoads(manager_, false);
  WaitForEffectLoads(manager_);
  Frame(handle);
  // Its first frame, as if it had started now: one sprite of each born in it, drawn with its
  // texture.
  EXPECT_EQ(EffectLiveInstanceCount(manager_, handle), 4);
  EffectDrawList list;
  ASSERT_TRUE(BuildEffectDrawListFor(manager_, handle, &list));
  for (const EffectDrawGroup& group : list.groups) {
    for (const EffectDrawInstance& instance : group.instances) EXPECT_EQ(instance.livingTime, 0);
    if (group.node == 1) {
      ASSERT_EQ(group.instances.size(), 1u);
      EXPECT_FLOAT_EQ(group.instances[0].global.m[0][3], 40) << "the effect's time ran on";
    }
  }
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Sprite(i), colours[i]) << "sprite " << i;
  EXPECT_TRUE(Logged().empty()) << Logged()[0];
  // The atlas was read by the loader threads, once, and judged by its first bytes. The small files
  // were read whole with the load, and again by the loader threads: a load waiting for them holds
  // no file's bytes meanwhile.
  EXPECT_EQ(source_.Opens("atlas.png", true), 1);
  EXPECT_EQ(source_.Opens("large.png", true), 1);
}

// The editor's effects name at most eight textures of 256 x 256: such an effect, and one whose
// files are all held already, starts in the frame of its load, as effects always have.
TEST_F(EffectLoad, AnEffectOfSmallOrHeldTexturesStartsInTheFrameOfItsLoad) {
  std::vector<std::string> names;
  for (int i = 0; i < 8; ++i) {
    names.push_back("t" + std::to_string(i) + ".png");
    folder_.Write("fx/" + names.back(), SolidPng(256, {static_cast<uint8_t>(30 * i), 90, 90, 255}));
  }
  // Eight others, one of them a row of pixels taller: more than the frame decodes.
  std::vector<std::string> others;
  for (int i = 0; i < 8; ++i) {
    others.push_back("u" + std::to_string(i) + ".png");
    folder_.Write("fx/" + others.back(), SolidPng(256, {1, 2, 3, 255}, i == 7 ? 257 : 256));
  }
  HoldEffectLoads(manager_, true);
  const int over = Play(WriteEffect("fx/over.efk", others));
  Frame(over);
  EXPECT_EQ(EffectLiveInstanceCount(manager_, over), 0) << "waits for the loader threads";

  const int small = Play(WriteEffect("fx/eight.efk", names));
  Frame(small);
  EXPECT_EQ(EffectLiveInstanceCount(manager_, small), 9);
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(Sprite(i), (KitPixel{static_cast<uint8_t>(30 * i), 90, 90, 255})) << "sprite " << i;
  // Held by the effect before: nothing is left to decode, whatever their size.
  names.push_back("u7.png");
  const int held = Play(WriteEffect("fx/held.efk", names));
  Frame(held);
  EXPECT_EQ(EffectLiveInstanceCount(manager_, held), 0) << "u7.png is in flight";
  ReleaseEffect(manager_, held);
  names.pop_back();
  const int again = Play(WriteEffect("fx/again.efk", names));
  Frame(again);
  EXPECT_EQ(EffectLiveInstanceCount(manager_, again), 9);
}

// Regression: an effect loaded while another loads the same file would read and decode it again.
TEST_F(EffectLoad, TexturesInFlightAreSharedAndDroppedWithTheirLastEffect) {
  folder_.Write("fx/large.png", StoredPng(1024, {10, 20, 30, 255}));
  const std::string path = WriteEffect("fx/large.efk", {"large.png"});
  HoldEffectLoads(manager_, true);
  const int first = Play(path);
  const int second = Play(path);
  EXPECT_EQ(source_.Opens("large.png", false), 1) << "its header read once";
  // The first goes; the second still wants the texture.
  ReleaseEffect(manager_, first);
  HoldEffectLoads(manager_, false);
  WaitForEffectLoads(manager_);
  Frame(second);
  EXPECT_EQ(Sprite(0), (KitPixel{10, 20, 30, 255}));
  EXPECT_EQ(source_.Opens("large.png", true), 1) << "read and decoded once for both";

  // An effect released, or replaced by a new run of the script, while its texture waits: the
  // texture is dropped unread, and the next effect naming it reads it afresh.
  // The pixels of a texture no effect holds, and a load dropped, are let go of by the loader
  // threads: freeing a large picture's pages takes the frame's time.
  ReleaseEffect(manager_, second);
  for (int k = 0; k < 3; ++k) UpdateEffectManager(manager_, 1.0f);  // its run and files go
  WaitForEffectLoads(manager_);
  EXPECT_EQ(EffectLoadsFreed(manager_), 1u);
  HoldEffectLoads(manager_, true);
  ReleaseEffect(manager_, Play(path));
  HoldEffectLoads(manager_, false);
  WaitForEffectLoads(manager_);
  EXPECT_EQ(EffectLoadsFreed(manager_), 2u);
  EXPECT_EQ(source_.Opens("large.png", true), 1);
  const int third = Play(path);
  WaitForEffectLoads(manager_);
  Frame(third);
  EXPECT_EQ(Sprite(0), (KitPixel{10, 20, 30, 255}));
  EXPECT_EQ(source_.Opens("large.png", true), 2);
}

// Regression: the runtime's end waited for reads and decodes no cancel reached (0.25 to 3.4 s with
// loads in flight). The runtime goes while its loader threads read: what waits is dropped unread,
// and each read under way, held here as a slow disk would hold it, sees the cancel and stops.
TEST_F(EffectLoad, TheRuntimeEndsWhileLargeTexturesLoad) {
  const std::string atlas = StoredPng(1024, {90, 90, 90, 255});
  std::vector<std::string> names;
  for (int i = 0; i < 8; ++i) {
    names.push_back("atlas" + std::to_string(i) + ".png");
    folder_.Write("fx/" + names.back(), atlas);
  }
  const std::string path = WriteEffect("fx/eight.efk", names);
  HoldEffectLoads(manager_, true);
  Play(path);
  UpdateEffectManager(manager_, 1.0f);
  DestroyEffectManager(manager_);
  EXPECT_EQ(source_.Opens("atlas", true), 0) << "all eight were waiting";

  manager_ = CreateEffectManager(8000);
  std::promise<void> reading;
  std::atomic<int> reads{0}, stopsSeen{0};
  source_.onLoaderRead = [&](const std::string&) {
    if (reads++ == 0) reading.set_value();
    for (int k = 0; k < 10'000 && !DecodeStopRequested(); ++k)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    stopsSeen += DecodeStopRequested();
  };
  Play(path);
  reading.get_future().wait();
  DestroyEffectManager(manager_);
  manager_ = nullptr;
  EXPECT_EQ(stopsSeen.load(), reads.load()) << "a read went on after the end";
}

// Effects waiting for their files take no part of an update from those playing.
TEST_F(EffectLoad, EffectsWaitingForTheirFilesLeaveTheUpdateToThosePlaying) {
  // Sprite nodes spawning all they may at once, more than an update's part for one effect among
  // two, in a runtime with room for them all.
  EffectData burst = MakeEffect();
  for (int i = 0; i < 3; ++i) {
    SetEffectSpawning(burst.nodes[static_cast<size_t>(AddEffectSprite(burst, 0, -1))], 1000000, 0,
                      600, 600);
  }
  const std::string burstPath = WriteEffect("fx/burst.efk", burst);
  folder_.Write("fx/large.png", StoredPng(1024, {10, 20, 30, 255}));
  int alone = 0;
  for (const int waiting : {0, 3}) {
    SCOPED_TRACE(testing::Message() << waiting << " waiting");
    DestroyEffectManager(manager_);
    manager_ = CreateEffectManager(50000);
    SetEffectProjection2D(manager_, 640, 480);
    HoldEffectLoads(manager_, true);
    for (int i = 0; i < waiting; ++i)
      Play(WriteEffect("fx/wait" + std::to_string(i) + ".efk", {"large.png"}));
    const int handle = Play(burstPath);
    UpdateEffectManager(manager_, 1.0f);
    if (waiting == 0) alone = EffectLiveInstanceCount(manager_, handle);
    EXPECT_GT(alone, 1);
    EXPECT_EQ(EffectLiveInstanceCount(manager_, handle), alone);
    HoldEffectLoads(manager_, false);
  }
}

// Once the game is ending (a signal, the window's close), a texture in flight is neither read
// nor decoded, and says nothing: it is no fault of the file.
TEST_F(EffectLoad, TheGameEndingDropsTexturesInFlightQuietly) {
  folder_.Write("fx/large.png", StoredPng(1024, {10, 20, 30, 255}));
  HoldEffectLoads(manager_, true);
  const int handle = Play(WriteEffect("fx/large.efk", {"large.png"}));
  StopAllDecodes();
  HoldEffectLoads(manager_, false);
  WaitForEffectLoads(manager_);
  Frame(handle);
  ResumeDecodes();
  EXPECT_EQ(source_.Opens("large.png", true), 0);
  EXPECT_TRUE(Logged().empty()) << Logged()[0];
}

// Regression: every load of an effect naming files found nowhere reported each of them again (an
// effect loaded every frame naming 32 logged 1,064 lines a second), and that it names more files
// than it may look up; and it searched the game's folders for each of them again (frames of 70 to
// 81 ms against 42 for an ordinary effect).
TEST_F(EffectLoad, ANameFoundNowhereIsReportedAndSearchedForOnceForTheRuntimesLife) {
  std::vector<std::string> names;
  for (int i = 0; i < 40; ++i) names.push_back("gone" + std::to_string(i) + ".png");
  const std::string path = WriteEffect("fx/gone.efk", names);
  int searches = 0;
  const auto searching = [&searches](const std::string&) {
    ++searches;
    return std::string();
  };
  SetEffectNameResolver(manager_, searching);
  for (int frame = 0; frame < 10; ++frame) {
    const int handle = Play(path);
    Frame(handle);
    ReleaseEffect(manager_, handle);
    // Its run and what it held go, the files found nowhere with them.
    for (int k = 0; k < 2; ++k) UpdateEffectManager(manager_, 1.0f);
  }
  // The 32 names looked up, and the one line on the rest.
  EXPECT_EQ(Logged().size(), 33u);
  EXPECT_EQ(searches, 32);
  // A runtime started again (a device restored, a new run: the files may have changed) searches
  // and says so once more.
  DestroyEffectManager(manager_);
  manager_ = CreateEffectManager(8000);
  SetEffectNameResolver(manager_, searching);
  g_logged.clear();
  ReleaseEffect(manager_, Play(path));
  EXPECT_EQ(Logged().size(), 33u);
  EXPECT_EQ(searches, 64);
}

// Regression: loads in flight counted as held, so that an effect stream naming a fresh texture
// each start had a third of its effects refused, while what the loads held (their files, the
// decoders' memory, released loads still running) counted nothing. A load whose textures fit
// waits for the loaders' memory; an effect is refused only when the textures in, held by the
// effects loaded, leave its own no room.
TEST_F(EffectLoad, ALoadWaitsForMemoryAndOnlyTexturesInRefuseAnEffect) {
  // Textures the loader threads decode, a file of 1 MiB each; room for three in.
  const int64_t texture = EffectTextureBytes(512, 512);
  const int64_t decodedMost = 3 * texture + texture / 2;
  const int64_t heldMost = decodedMost + (int64_t{4} << 20);
  SetEffectLoadsMost(manager_, decodedMost, heldMost);
  const KitPixel colour = {10, 20, 30, 255};
  std::vector<int> handles;
  HoldEffectLoads(manager_, true);
  for (int e = 0; e < 5; ++e) {
    const std::string name = "t" + std::to_string(e) + ".png";
    folder_.Write("fx/" + name, StoredPng(512, colour));
    handles.push_back(Play(WriteEffect("fx/e" + std::to_string(e) + ".efk", {name})));
    ASSERT_GE(handles.back(), 0) << "loads in flight hold no texture yet";
  }
  HoldEffectLoads(manager_, false);
  WaitForEffectLoads(manager_);
  Frame(handles[0]);
  // The three first are in and play; the two others wait for memory.
  for (int e = 0; e < 5; ++e) {
    EXPECT_TRUE(EffectExists(manager_, handles[static_cast<size_t>(e)])) << e;
    EXPECT_EQ(EffectLiveInstanceCount(manager_, handles[static_cast<size_t>(e)]) > 0, e < 3) << e;
  }
  EXPECT_EQ(EffectLoadsCharged(manager_), 3 * texture);
  EXPECT_TRUE(Logged().empty()) << Logged()[0];
  // A sixth, its texture fresh, has no room beside the three in: refused with one line, and
  // without another when tried again every frame.
  folder_.Write("fx/t5.png", StoredPng(512, colour));
  const std::string sixth = WriteEffect("fx/e5.efk", {"t5.png"});
  EXPECT_EQ(Load(sixth), -1);
  for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(Load(sixth), -1);
  const std::vector<std::string> lines = Logged();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(
      lines[0].find("t5.png takes all effects' files past the " + std::to_string(decodedMost) +
                    " bytes decoded they may come to: the effect is not loaded"),
      std::string::npos)
      << lines[0];
  // One released, its pixels freed on a loader thread: the fourth starts.
  ReleaseEffect(manager_, handles[0]);
  for (int k = 0; k < 3; ++k) UpdateEffectManager(manager_, 1.0f);
  WaitForEffectLoads(manager_);
  Frame(handles[3]);
  EXPECT_GT(EffectLiveInstanceCount(manager_, handles[3]), 0);
  EXPECT_EQ(EffectLiveInstanceCount(manager_, handles[4]), 0);
  EXPECT_EQ(Sprite(0), colour);
  EXPECT_EQ(EffectLoadsCharged(manager_), 3 * texture);
}

// Regression: an effect naming a texture past 4096 x 4096 played with that texture's sprites plain
// white. It is refused with one line, as the effects past their other bounds are.
TEST_F(EffectLoad, AnEffectNamingATexturePastItsBoundIsRefusedWithOneLine) {
  folder_.Write("fx/wide.dds", HeaderOnlyDds(8192));
  folder_.Write("fx/fine.png", SolidPng(64, {1, 2, 3, 255}));
  const std::string path = WriteEffect("fx/wide.efk", {"fine.png", "wide.dds"});
  for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(Load(path), -1);
  const std::vector<std::string> lines = Logged();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("wide.dds: 8192x8192 pixels is more than a texture may have (16777216): "
                          "the effect is not loaded"),
            std::string::npos)
      << lines[0];
}

// Regression: running out of memory on a loader thread ended the process (std::bad_alloc left the
// thread). The effect is refused with one line, and the loaders go on.
TEST_F(EffectLoad, ALoaderThreadOutOfMemoryRefusesItsEffectWithOneLineAndGoesOn) {
  folder_.Write("fx/huge.png", StoredPng(1024, {1, 2, 3, 255}));
  folder_.Write("fx/large.png", StoredPng(1024, {10, 20, 30, 255}));
  source_.onLoaderRead = [](const std::string& path) {
    if (path.find("huge.png") != std::string::npos) throw std::bad_alloc();
  };
  const int refused = Play(WriteEffect("fx/huge.efk", {"huge.png"}));
  WaitForEffectLoads(manager_);
  for (int k = 0; k < 3; ++k) Frame(refused);
  EXPECT_FALSE(EffectExists(manager_, refused)) << "it never plays";
  EXPECT_EQ(Sprite(0), kBackground);
  std::vector<std::string> lines = Logged();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("huge.png: out of memory: the effect is not loaded"), std::string::npos)
      << lines[0];
  EXPECT_EQ(EffectLoadsCharged(manager_), 0) << "what it took is given back";

  const int handle = Play(WriteEffect("fx/large.efk", {"large.png"}));
  WaitForEffectLoads(manager_);
  Frame(handle);
  EXPECT_EQ(Sprite(0), (KitPixel{10, 20, 30, 255}));
  EXPECT_EQ(Logged().size(), 1u);
}

// Regression: a job emptied its file's bytes with `= {}`, which keeps their memory, so that the
// frame's thread freed each file when it took the texture in (the update that took eight 4096 x
// 4096 textures in held the frame 115 to 292 ms). The job frees them where it decodes, and keeps
// charged only what the texture holds; one that fails gives all back.
TEST(EffectTextureJob, FreesItsFileWhereItDecodesAndKeepsChargedWhatTheTextureHolds) {
  TempFolder folder("effect_texture_job");
  EffectLoadPool pool;
  EffectTextureJob job;
  job.path = folder.Write("t.png", StoredPng(256, {1, 2, 3, 255}));
  job.finalBytes = EffectTextureBytes(256, 256);
  job.mostBytes = job.finalBytes + (int64_t{1} << 20);
  ASSERT_TRUE(pool.TryCharge(job.finalBytes, job.mostBytes, &job.charge));
  EXPECT_EQ(pool.Charged(), job.mostBytes);
  job.Run();
  ASSERT_TRUE(job.decoded) << job.why;
  EXPECT_EQ(job.bytes.capacity(), 0u);
  EXPECT_EQ(pool.Charged(), job.finalBytes);

  EffectTextureJob missing;
  missing.path = folder.Path().string() + "/gone.png";
  ASSERT_TRUE(pool.TryCharge(1000, 2000, &missing.charge));
  missing.Run();
  EXPECT_FALSE(missing.decoded);
  EXPECT_EQ(pool.Charged(), job.finalBytes);
}

}  // namespace
