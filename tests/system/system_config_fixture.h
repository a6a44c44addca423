// A main object over a 1280 x 720 screen with ImGui set up as the program sets it up, a game
// folder of the test's own (made current) for the screen's kuv\systemConfig files, and a story
// host that records what the configuration screen asks of the story.
#pragma once

#include <imgui.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/main_fixture.h"
#include "base/task.h"
#include "io/imgui_backend.h"
#include "kit/input.h"
#include "kit/testing.h"
#include "support/imgui_clicks.h"
#include "support/quiet_system_host.h"
#include "system/config/system_config.h"

// Records the text sizes and the voices the screen asks for.
class RecordingStory : public QuietSystemHost {
 public:
  void ApplyMessageFontSize(float size) override { fontSizes.push_back(size); }
  void PlayVoice(const std::string& file) override { voices.push_back(file); }

  std::vector<float> fontSizes;
  std::vector<std::string> voices;
};

class SystemConfigFixture : public MainFixture {
 protected:
  SystemConfigFixture() {
    width_ = 1280;
    height_ = 720;
  }
  void SetUp() override {
    MainFixture::SetUp();
    main_->fontsRequested = 0;
    previousFolder_ = std::filesystem::current_path();
    std::filesystem::current_path(folder_);
    previousStory_ = g_systemHost;
    g_systemHost = &story_;
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;
    ImGuiBackendSetKeyMap();
  }
  void TearDown() override {
    KitTestRecordImGuiItems(false);
    DeleteTasksOfKind(CSystemConfig::kKind);
    ImGuiBackendRelease();
    ImGui::DestroyContext();
    g_systemHost = previousStory_;
    std::filesystem::current_path(previousFolder_);
    MainFixture::TearDown();
  }

  // A file of the game folder, its folders made.
  void WriteGameFile(const std::string& name, const std::string& text) {
    const std::filesystem::path path = folder_ / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }

  void Frames(int count) {
    for (int i = 0; i < count; ++i) main_->Frame(true);
  }
  CSystemConfig* Screen() {
    CSystemConfig* found = nullptr;
    WalkTasks([&found](Task* task) {
      if (task->kind == CSystemConfig::kKind) found = static_cast<CSystemConfig*>(task);
    });
    return found;
  }
  // Opens the screen and lets its opening zoom run out.
  CSystemConfig* OpenAndSettle(const std::string& page) {
    if (page == "save") {
      main_->OpenSaveScreen();
    } else if (page == "load") {
      main_->OpenLoadScreen();
    } else {
      main_->OpenConfigScreen(page);
    }
    Frames(CSystemConfig::kAnimationFrames + 1);
    return Screen();
  }
  void Key(int key) {
    KitTestKeyDown(key);
    Frames(1);
    KitTestKeyUp(key);
    Frames(1);
  }
  // Clicks the item the screen noted under the label in the last frame; false when it noted
  // none.
  bool Click(const char* label) {
    return ImGuiClickItemOfNextFrame([this](int count) { Frames(count); }, label);
  }

  RecordingStory story_;
  CSystemHost* previousStory_ = nullptr;
  std::filesystem::path previousFolder_;
};
