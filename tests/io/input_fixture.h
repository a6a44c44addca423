// Starts each input test from released devices, an active window and no pad.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "base/files/folders.h"
#include "kit/input.h"
#include "kit/testing.h"
#include "settings/default_settings.h"
#include "settings/global_config.h"
#include "support/temp_folder.h"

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
    folder_.reset();
    g_userDataFolder.clear();
    KitTestReleaseAllInput();
    KitTestUnplugPad();
    GetMouseWheelRotVol(true);
  }

  // Design settings and user options that let the pad through (the options save themselves
  // into a folder of the test's own when they go).
  void AllowPad() {
    folder_.emplace("input");
    g_userDataFolder = folder_->Path().string() + "/";
    settings_ = std::make_unique<CDefaultSettings>();
    g_defaultSettings = settings_.get();
    options_ = std::make_unique<CGlobalConfig>();
    options_->enablePad = true;
    g_globalConfig = options_.get();
  }

 private:
  std::optional<TempFolder> folder_;
  std::unique_ptr<CDefaultSettings> settings_;
  std::unique_ptr<CGlobalConfig> options_;
};
