// A main object over a 1280 x 720 screen with ImGui set up as the program sets it up, a data
// folder of the test's own, and clicks on the items the extras screens note.
#pragma once

#include <imgui.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/main_fixture.h"
#include "base/task.h"
#include "io/imgui_backend.h"
#include "kit/imgui_items.h"
#include "kit/input.h"
#include "kit/testing.h"
#include "support/imgui_clicks.h"
#include "support/wav_writer.h"
#include "system/extras/system_bgm_mode.h"

class ExtrasScreenFixture : public MainFixture {
 protected:
  ExtrasScreenFixture() {
    width_ = 1280;
    height_ = 720;
  }
  void SetUp() override {
    MainFixture::SetUp();
    main_->fontsRequested = 0;
    previousFolder_ = std::filesystem::current_path();
    std::filesystem::current_path(folder_);
    std::filesystem::create_directories(folder_ / "data");
    g_dataFolder = (folder_ / "data").string() + "/";
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;
    ImGuiBackendSetKeyMap();
  }
  void TearDown() override {
    KitTestRecordImGuiItems(false);
    DeleteTasksOfKind(CSystemBGMMode::kKind);
    DeleteTasksOfKind(45);
    ImGuiBackendRelease();
    ImGui::DestroyContext();
    g_dataFolder.clear();
    std::filesystem::current_path(previousFolder_);
    MainFixture::TearDown();
  }

  // A file of the data folder, its folders made.
  void WriteData(const std::string& name, const std::string& bytes) {
    const std::filesystem::path path = folder_ / "data" / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }
  // A tone of whole seconds.
  void WriteTone(const std::string& name, int seconds) {
    WriteData(name, MakeToneWav(48000 * seconds));
  }

  void Frames(int count) {
    for (int i = 0; i < count; ++i) main_->Frame(true);
  }
  // Clicks the item noted under the label in the next frame; false when none was noted.
  bool Click(const char* label) {
    return ImGuiClickItemOfNextFrame([this](int count) { Frames(count); }, label);
  }
  template <typename T>
  static T* FindTask(int32_t kind) {
    T* found = nullptr;
    WalkTasks([&found, kind](Task* task) {
      if (task->kind == kind) found = static_cast<T*>(task);
    });
    return found;
  }

  std::filesystem::path previousFolder_;
};
