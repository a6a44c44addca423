// Starts each input test from released devices, an active window and no pad.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/folders.h"
#include "kit/input.h"
#include "kit/testing.h"
#include "settings/default_settings.h"
#include "settings/global_config.h"

class InputFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    KitTestReleaseAllInput();
    KitTestUnplugPad();
    KitTestSetWindowActive(true);
    KitTestSetMousePoint(0, 0);
    GetMouseWheelRotVol(true);
  }
  void TearDown() override {
    g_globalConfig = nullptr;
    options_.reset();
    g_defaultSettings = nullptr;
    settings_.reset();
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
    g_userDataFolder.clear();
    KitTestReleaseAllInput();
    KitTestUnplugPad();
    GetMouseWheelRotVol(true);
  }

  // Design settings and user options that let the pad through (the options save themselves
  // into a folder of the test's own when they go).
  void AllowPad() {
    folder_ =
        std::filesystem::path(::testing::TempDir()) / ("kuv_input_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
    g_userDataFolder = folder_.string() + "/";
    settings_ = std::make_unique<CDefaultSettings>();
    g_defaultSettings = settings_.get();
    options_ = std::make_unique<CGlobalConfig>();
    options_->enablePad = true;
    g_globalConfig = options_.get();
  }

 private:
  std::filesystem::path folder_;
  std::unique_ptr<CDefaultSettings> settings_;
  std::unique_ptr<CGlobalConfig> options_;
};
