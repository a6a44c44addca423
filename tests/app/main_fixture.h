// Starts each test with a headless kit on the test clock, user options and folders of the test's
// own, and a main object over a main screen of 320 x 240 (or the size a test sets before SetUp).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>

#include "app/main_object.h"
#include "app/materials.h"
#include "base/files/folders.h"
#include "display/text/text.h"
#include "kit/graph.h"
#include "kit/testing.h"
#include "kit/window.h"
#include "settings/default_settings.h"
#include "settings/global_config.h"
#include "support/pixels.h"
#include "support/wav_writer.h"

class MainFixture : public ::testing::Test {
 protected:
  static constexpr int kWidth = 320;
  static constexpr int kHeight = 240;

  void SetUp() override {
    setenv("KUV_HEADLESS", "1", 1);
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    folder_ = std::filesystem::path(::testing::TempDir()) /
              ("kuv_main_" + std::to_string(::getpid()) + "_" + info->name());
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_ / "save");
    g_userDataFolder = folder_.string() + "/";
    g_saveDataFolder = (folder_ / "save").string() + "/";
    settings_ = std::make_unique<CDefaultSettings>((folder_ / "absent.xml").string());
    g_defaultSettings = settings_.get();
    options_ = std::make_unique<CGlobalConfig>();
    g_globalConfig = options_.get();
    KitTestStartClock(1000 * 1000);
    KitTestReleaseAllInput();
    SetGraphMode(width_, height_, 32);
    ASSERT_EQ(KitInit(), 0);
    screen_ = MakeScreen(width_, height_, false);
    SetDrawScreen(screen_);
    main_ = new CMain(width_, height_, 60, screen_);
  }

  void TearDown() override {
    if (!folderBefore_.empty()) std::filesystem::current_path(folderBefore_);
    delete main_;
    // Kit fonts end with the kit: the text objects' cache must not keep their handles.
    ClearFontCache();
    KitEnd();
    KitTestReleaseAllInput();
    KitTestStopClock();
    g_globalConfig = nullptr;
    options_.reset();
    g_defaultSettings = nullptr;
    settings_.reset();
    g_userDataFolder.clear();
    g_saveDataFolder.clear();
    std::filesystem::remove_all(folder_);
  }

  // A second of tone under each name in a data folder of the test's own, with the mixer stepped
  // by the test and the kit's call log cleared; EndToneSounds puts both back.
  void UseToneSounds(std::initializer_list<const char*> names) {
    for (const char* name : names) {
      std::filesystem::create_directories((folder_ / "data" / name).parent_path());
      std::ofstream(folder_ / "data" / name, std::ios::binary) << MakeToneWav(48000);
    }
    g_dataFolder = (folder_ / "data").string() + "/";
    KitTestSetManualMixer(true);
    KitTestResetCallLog();
  }
  void EndToneSounds() {
    KitTestSetManualMixer(false);
    g_dataFolder.clear();
  }

  // The click effect's picture: a white square of `size` dots. The engine's pictures lie in the
  // game folder, the working folder of a game, so the test's folder is entered till its end.
  void UseWhiteClickEffect(int size) {
    std::filesystem::create_directories(folder_ / "kuv" / "materials");
    WritePng((folder_ / "kuv" / "materials" / "smallFlash1.png").string(), size, size,
             {255, 255, 255, 255});
    if (folderBefore_.empty()) folderBefore_ = std::filesystem::current_path();
    std::filesystem::current_path(folder_);
    ASSERT_TRUE(main_->materials->SmallFlash().Load(true, false, true, false, false,
                                                    "kuv\\materials\\smallFlash1.png"));
  }

  int width_ = kWidth;
  int height_ = kHeight;
  std::filesystem::path folder_;
  std::filesystem::path folderBefore_;
  std::unique_ptr<CDefaultSettings> settings_;
  std::unique_ptr<CGlobalConfig> options_;
  int screen_ = -1;
  CMain* main_ = nullptr;
};
