// A main object over a 1280 x 720 screen with ImGui set up as the program does, the debug flag
// on, frames stepped by the test and ImGui items clicked where their windows noted them.
#pragma once

#include <imgui.h>
#include <imgui_internal.h>

#include <string>

#include "app/main_fixture.h"
#include "debug/debug_system.h"
#include "io/imgui_backend.h"
#include "kit/input.h"
#include "kit/testing.h"

class DebugFixture : public MainFixture {
 protected:
  DebugFixture() {
    width_ = 1280;
    height_ = 720;
  }
  void SetUp() override {
    MainFixture::SetUp();
    settings_->debugMode = true;
    ImGui::CreateContext();
    ImGuiBackendSetKeyMap();
    ImGui::GetIO().IniFilename = nullptr;
    KitTestRecordImGuiItems(true);
    // What the main object's start logged stays out of the tests' logs.
    g_debugSystem->logPanel.Clear();
    g_pendingLogText.clear();
  }
  void TearDown() override {
    KitTestRecordImGuiItems(false);
    ImGuiBackendRelease();
    ImGui::DestroyContext();
    MainFixture::TearDown();
  }

  CDebugSystem& Debug() { return *g_debugSystem; }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) main_->Frame(true);
  }
  // True when the window was drawn in the last frame.
  static bool Drawn(const char* title) {
    const ImGuiWindow* window = ImGui::FindWindowByName(title);
    return window && window->Active;
  }
  // Moves onto the item noted under `label` in the last frame, presses and lets go.
  void Click(const char* label) {
    int x = 0;
    int y = 0;
    ASSERT_TRUE(KitTestImGuiItemCentre(label, &x, &y)) << label;
    ClickAt(x, y);
  }
  void ClickAt(int x, int y) {
    KitTestSetMousePoint(x, y);
    Frames(1);
    KitTestSetMouseButtons(1);
    Frames(1);
    KitTestSetMouseButtons(0);
    // A menu closed by the click is gone, and its label noted again, a frame later.
    Frames(2);
  }
  // Opens a menu of the menu bar and chooses an item in it (items of a submenu: the submenu's
  // name as `submenu`).
  void ChooseMenuItem(const char* menu, const char* item, const char* submenu = nullptr) {
    Click(menu);
    if (submenu) {
      int x = 0;
      int y = 0;
      ASSERT_TRUE(KitTestImGuiItemCentre(submenu, &x, &y)) << submenu;
      KitTestSetMousePoint(x, y);
      Frames(2);
    }
    Click(item);
  }
  void Type(const char* text) {
    ImGui::GetIO().AddInputCharactersUTF8(text);
    Frames(1);
  }
  void Press(int key) {
    KitTestKeyDown(key);
    Frames(1);
    KitTestKeyUp(key);
    Frames(1);
  }
};
