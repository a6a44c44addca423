// The debug windows over a fixture's main object (`Base`: a MainFixture): a 1280 x 720 screen,
// ImGui set up as the program does, the debug flag on, frames stepped by the test, and ImGui
// items clicked where the windows noted them.
#pragma once

#include <imgui.h>

#include "debug/debug_system.h"
#include "io/imgui_backend.h"
#include "kit/testing.h"
#include "support/imgui_clicks.h"

template <typename Base>
class DebugWindowsFixture : public Base {
 protected:
  DebugWindowsFixture() {
    this->width_ = 1280;
    this->height_ = 720;
  }
  void SetUp() override {
    Base::SetUp();
    this->settings_->debugMode = true;
    ImGui::CreateContext();
    ImGuiBackendSetKeyMap();
    ImGui::GetIO().IniFilename = nullptr;
    KitTestRecordImGuiItems(true);
  }
  void TearDown() override {
    KitTestRecordImGuiItems(false);
    ImGuiBackendRelease();
    ImGui::DestroyContext();
    Base::TearDown();
  }

  CDebugSystem& Debug() { return *g_debugSystem; }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) this->main_->Frame(true);
  }
  static bool Drawn(const char* title) { return ImGuiWindowDrawn(title); }
  // Moves onto the point for a frame, presses for a frame, lets go, and two frames for a menu
  // closed by the click to go and its label to be noted again.
  void ImGuiClickAt(int x, int y) { ::ImGuiClickAt(StepFrames(), x, y, 2); }
  // Moves onto the item noted under `label` in the last frame, presses and lets go.
  void Click(const char* label) { ImGuiClickItem(StepFrames(), label); }
  // Opens a menu of the menu bar and chooses an item in it (items of a submenu: the submenu's
  // name as `submenu`).
  void ChooseMenuItem(const char* menu, const char* item, const char* submenu = nullptr) {
    ImGuiChooseMenuItem(StepFrames(), menu, item, submenu);
  }
  void Type(const char* text) { ImGuiType(StepFrames(), text); }

 private:
  auto StepFrames() {
    return [this](int count) { Frames(count); };
  }
};
