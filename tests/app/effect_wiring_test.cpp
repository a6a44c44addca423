#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "adv/adv_script.h"
#include "adv/layers/adv_layer.h"
#include "app/start_up.h"
#include "base/files/folders.h"
#include "base/task.h"
#include "display/curve_table.h"
#include "display/effect_runtime.h"
#include "display/sprite.h"
#include "display/surface.h"
#include "effect_builder.h"
#include "effect_file_writer.h"
#include "kit/charset.h"
#include "kit/effect/effect_manager.h"
#include "kit/effect/render/effect_render.h"
#include "kit/system.h"
#include "kit/testing.h"
#include "main_fixture.h"
#include "support/effect_files.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"

namespace {

class EffectWiring : public MainFixture {
 protected:
  void SetUp() override {
    MainFixture::SetUp();
    main_->fontsRequested = 0;
    KitTestResetCallLog();
  }
  void TearDown() override {
    ShutDownEffectRuntime();
    SetGraphicsDeviceLostCallback(nullptr, nullptr);
    SetGraphicsDeviceRestoredCallback(nullptr, nullptr);
    MainFixture::TearDown();
  }
  std::vector<double> Projection() { return KitTestLastArgs(KitCall::SetEffectProjection2D); }
};

TEST_F(EffectWiring, TheRuntimeStartsForTheScreenAndFollowsTheGraphicsDevice) {
  StartUpEffects(kWidth, kHeight);
  ASSERT_NE(g_effectManager, nullptr);
  EXPECT_EQ(KitTestLastArgs(KitCall::CreateEffectManager), (std::vector<double>{8000}));
  EXPECT_EQ(Projection(), (std::vector<double>{kWidth, kHeight}));

  KitTestRaiseDeviceLost();
  ProcessMessage();
  EXPECT_EQ(g_effectManager, nullptr);
  EXPECT_EQ(KitTestCallCount(KitCall::DestroyEffectManager), 1);
  main_->Frame(true);  // a frame without the runtime steps nothing

  KitTestRaiseDeviceRestored();
  ProcessMessage();
  ASSERT_NE(g_effectManager, nullptr);
  const std::vector<double> configured = {static_cast<double>(g_defaultSettings->screenWidth),
                                          static_cast<double>(g_defaultSettings->screenHeight)};
  EXPECT_EQ(Projection(), configured);

  // A second restore replaces the runtime rather than leaving the first one behind.
  KitTestRaiseDeviceRestored();
  ProcessMessage();
  EXPECT_NE(g_effectManager, nullptr);
  EXPECT_EQ(KitTestCallCount(KitCall::DestroyEffectManager), 2);

  ShutDownEffectRuntime();
  EXPECT_EQ(g_effectManager, nullptr);
  ShutDownEffectRuntime();  // nothing left to shut down
  EXPECT_EQ(KitTestCallCount(KitCall::DestroyEffectManager), 3);
}

TEST_F(EffectWiring, EveryFrameStepsTheRuntimeOnce) {
  const std::string path = (folder_ / "spark.efk").string();
  std::ofstream(path, std::ios::binary) << SmallEffectText(3);
  std::u16string path16;
  ASSERT_TRUE(Utf8ToUtf16(path, path16));
  StartUpEffects(kWidth, kHeight);
  ASSERT_NE(g_effectManager, nullptr);
  for (bool update : {true, false}) {
    SCOPED_TRACE(update);
    const int effect = LoadEffect(g_effectManager, path16, 1.0f);
    ASSERT_NE(effect, -1);
    PlayEffect(g_effectManager, effect, 0, 0, 0);
    // A particle of 3 frames is born in the first step and gone with the sixth.
    for (int i = 0; i < 5; ++i) main_->Frame(update);
    EXPECT_TRUE(EffectExists(g_effectManager, effect));
    main_->Frame(update);
    EXPECT_FALSE(EffectExists(g_effectManager, effect));
    EXPECT_EQ(KitTestLastArgs(KitCall::UpdateEffectManager), (std::vector<double>{1.0}));
  }
}

// A story with a picture that carries two pastes in layer 0 and an effect playing in layer 1.
class DeviceRestore : public EffectWiring {
 protected:
  void SetUp() override {
    EffectWiring::SetUp();
    std::filesystem::create_directories(folder_ / "data/bg");
    WritePng((folder_ / "data/bg/base.png").string(), 32, 32, {100, 100, 100, 255});
    WritePng((folder_ / "data/bg/red.png").string(), 4, 4, {255, 0, 0, 255});
    WritePng((folder_ / "data/bg/blue.png").string(), 4, 4, {0, 0, 255, 255});
    WriteSmallEffect(folder_ / "data/fx/spark.efk", kEffectFrames);
    g_dataFolder = (folder_ / "data").string() + "/";
    CreateCurveTable();
    host_ = new CAdvScript();
    main_->script = host_;
  }
  void TearDown() override {
    ShutdownTaskSystem();
    DestroyCurveTable();
    g_dataFolder.clear();
    EffectWiring::TearDown();
  }
  int Picture() { return host_->GetLayer(0)->sprite->sources[0]->graph; }
  int EffectHandle() { return host_->GetLayer(1)->sprite->effect; }

  static constexpr int kEffectFrames = 20;
  CAdvScript* host_ = nullptr;  // owned by the main object
};

TEST_F(DeviceRestore, PastesComeBackOnceAndTheEffectPlaysOnTheNewRuntime) {
  StartUpEffects(kWidth, kHeight);
  ASSERT_NE(g_effectManager, nullptr);
  host_->LoadLayer(0, false, false, "bg\\base.png");
  CAdvLayer* picture = host_->GetLayer(0);
  ASSERT_NE(picture, nullptr);
  picture->PasteImage(16, 0, 3, "bg\\blue.png", 1.0f);
  // Half over the picture: composed twice it would come out redder.
  picture->PasteImage(0, 0, 4, "bg\\red.png", 0.5f);
  host_->LoadLayer(1, false, false, "fx\\spark.efk");
  ASSERT_NE(host_->GetLayer(1), nullptr);
  main_->Frame(true);
  const KitPixel blended = KitTestReadPixel(Picture(), 1, 1);
  const KitPixel pasted = KitTestReadPixel(Picture(), 17, 1);
  const KitPixel plain = KitTestReadPixel(Picture(), 8, 8);
  EXPECT_GT(int{blended.r}, 100);
  EXPECT_LT(int{blended.r}, 255);
  EXPECT_EQ(pasted, (KitPixel{0, 0, 255, 255}));
  const int before = EffectHandle();
  ASSERT_NE(before, -1);

  KitTestRaiseDeviceLost();
  ProcessMessage();
  // A device that loses its textures leaves the picture empty until the restore.
  const int drawScreen = GetDrawScreen();
  SetDrawScreen(Picture());
  ClearDrawScreen();
  SetDrawScreen(drawScreen);
  KitTestRaiseDeviceRestored();
  ProcessMessage();

  EXPECT_EQ(KitTestReadPixel(Picture(), 1, 1), blended);
  EXPECT_EQ(KitTestReadPixel(Picture(), 17, 1), pasted);
  EXPECT_EQ(KitTestReadPixel(Picture(), 8, 8), plain);
  // The effect starts again on a handle of the new runtime, draws and ends.
  const int after = EffectHandle();
  ASSERT_NE(after, before);
  ASSERT_TRUE(EffectExists(g_effectManager, after));
  KitTestRecordEffectDraws(g_effectManager, after, true);
  main_->Frame(true);
  EXPECT_FALSE(KitTestLastEffectDraw(g_effectManager, after).empty());
  for (int i = 0; i < kEffectFrames + 2; ++i) main_->Frame(true);
  EXPECT_FALSE(EffectExists(g_effectManager, after));
  KitTestRecordEffectDraws(g_effectManager, after, false);
}

// A scene skip loads and draws no pictures, but an effect's handle belonged to the runtime the
// lost device took away: the effect plays on the new runtime during the skip too.
TEST_F(DeviceRestore, AnEffectPlaysOnTheNewRuntimeDuringASceneSkipToo) {
  StartUpEffects(kWidth, kHeight);
  host_->LoadLayer(1, false, false, "fx\\spark.efk");
  ASSERT_NE(host_->GetLayer(1), nullptr);
  const int before = EffectHandle();
  ASSERT_NE(before, -1);
  host_->endRequested = true;
  KitTestRaiseDeviceLost();
  ProcessMessage();
  KitTestRaiseDeviceRestored();
  ProcessMessage();
  EXPECT_NE(EffectHandle(), before);
  EXPECT_TRUE(host_->GetLayer(1)->IsSpritePlaying());
  host_->endRequested = false;
}

// Effect sprites standing in eight layers at the screen's middle, as a story's layers hold them;
// `drawn` is called once they have drawn.
class EffectLayers : public Task {
 public:
  explicit EffectLayers(const std::string& file) {
    for (CSprite& layer : layers) loaded += layer.Load(false, false, true, false, false, file);
  }
  void Update() override {
    for (CSprite& layer : layers) layer.Update(160, 120, 0, 1.0f, 1.0f, 1.0f, 0.0f);
  }
  void Draw() override {
    for (CSprite& layer : layers) layer.Draw(0, 160, 120, 1.0f, 1.0f, 1.0f, 0.0f, 0);
    if (drawn) drawn();
  }
  CSprite layers[8];
  int loaded = 0;
  std::function<void()> drawn;
};

// The run is the main object's own, ended as the player ends it. The stop is the window closing:
// SIGTERM closes it the same way (ProcessMessage), and raising a signal here would stay raised
// for the tests after this one once a run has caught the signals for good.
TEST_F(EffectWiring, HostileEffectsHoldEachFrameToTheBudgetAndAStopEndsTheRunAfterTheFrame) {
  // Each layer: 31 sprites covering the screen, each adding 1 to every channel, so a pixel counts
  // the sprites drawn over it; 248 in all, more than a frame's budget fills this screen with.
  EffectData data = MakeEffect();
  const int sprite = AddEffectSprite(data, 0, -1);
  EffectNode& node = data.nodes[static_cast<size_t>(sprite)];
  SetEffectSpawning(node, 31, 0, 1000, 1000);
  SetEffectSize(node, 2000);
  node.sprite.color = EffectColorFixed(EffectRGB(0x010101));
  const std::vector<uint8_t> bytes = WriteEffectFile(data, 1610);
  std::filesystem::create_directories(folder_ / "fx");
  std::ofstream(folder_ / "fx" / "hostile.efk", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  folderBefore_ = std::filesystem::current_path();
  std::filesystem::current_path(folder_);
  StartUpEffects(kWidth, kHeight);
  ASSERT_NE(g_effectManager, nullptr);
  auto* layers = new EffectLayers("fx\\hostile.efk");
  ASSERT_EQ(layers->loaded, 8);
  // What each frame of the run shows, till the window closes in the second.
  int frames = 0;
  layers->drawn = [&] {
    ++frames;
    EXPECT_GT(EffectDrawWorkSpent(g_effectManager), kEffectFrameWork * 9 / 10) << frames;
    const KitPixel middle = KitTestReadPixel(screen_, 160, 120);
    EXPECT_GT(int{middle.r}, 0) << "frame " << frames;
    EXPECT_LT(int{middle.r}, 248) << "frame " << frames;
    if (frames == 2) KitTestCloseWindow();
    // A stop that went unheard ends the run all the same, and the count says so.
    if (frames == 10) main_->RequestQuit();
  };
  // Ending, the run deletes every task, the layers with their effects.
  main_->Run();
  EXPECT_EQ(frames, 2) << "the frame under way is the last";
  EXPECT_EQ(g_taskHeap, nullptr);
}

// The whole run. The box of the missing ImGui font is where the test looks into the running game:
// it loses and regains the graphics device and asks the run to end as SIGTERM does.
bool g_runtimeSeenRunning = false;
bool LookIntoTheRun(const char* text, const char*, KitMessageBoxIcon, bool, bool*) {
  // Only this box comes while the kit runs (and catches SIGTERM); others are only shown.
  if (std::string(text) != "font load error!") return true;
  g_runtimeSeenRunning = g_runtimeSeenRunning || g_effectManager != nullptr;
  KitTestRaiseDeviceLost();
  KitTestRaiseDeviceRestored();
  std::raise(SIGTERM);
  return true;
}

TEST(StartUpRun, TheEffectRuntimeRunsFromStartUpToShutdown) {
  TempFolder folder("effect_run", true);
  folder.Write("kuv.xml",
               "<game><title>t</title><windowtitle>t</windowtitle><description>d</description>"
               "<datafolder>data</datafolder><save folder=\"save\"/>"
               "<setting><backlog file=\"b.xml\"/><script file=\"s.xml\"/></setting>"
               "<screen width=\"320\" height=\"240\" bpp=\"32\" fps=\"60\"/></game>");
  ScopedEnv data("XDG_DATA_HOME", folder.Path().c_str());
  ScopedEnv headless("KUV_HEADLESS", "1");
  KitTestResetCallLog();
  g_runtimeSeenRunning = false;
  SetKitMessageBoxFace(LookIntoTheRun);
  const int result = AppMain("");
  SetKitMessageBoxFace(nullptr);
  // The run leaves its folder names behind; the tests after this one start without them.
  for (std::string* name :
       {&g_dataFolder, &g_updateFolder, &g_userDataFolder, &g_saveDataFolder, &g_cacheFolder}) {
    name->clear();
  }

  EXPECT_EQ(result, 0);
  EXPECT_TRUE(g_runtimeSeenRunning);
  EXPECT_EQ(g_effectManager, nullptr);
  // Started, lost, restored for the configured screen, and shut down at the end.
  EXPECT_EQ(KitTestCallCount(KitCall::CreateEffectManager), 2);
  EXPECT_EQ(KitTestCallCount(KitCall::DestroyEffectManager), 2);
  EXPECT_EQ(KitTestLastArgs(KitCall::SetEffectProjection2D), (std::vector<double>{320, 240}));
}

}  // namespace
