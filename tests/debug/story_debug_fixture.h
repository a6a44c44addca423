// A story running under the debug windows: the adventure host over scripts in memory, ImGui set
// up as the program does (its clipboard through the kit's), the debug flag on, and ImGui items
// clicked where the windows noted them.
#pragma once

#include <imgui.h>
#include <imgui_internal.h>

#include <string>

#include "adv/state_fixture.h"
#include "debug/debug_system.h"
#include "io/imgui_backend.h"
#include "io/input.h"
#include "kit/clipboard.h"
#include "kit/input.h"
#include "kit/testing.h"

class StoryDebugFixture : public StateFixture {
 protected:
  StoryDebugFixture() {
    width_ = 1280;
    height_ = 720;
  }
  void SetUp() override {
    StateFixture::SetUp();
    settings_->debugMode = true;
    ImGui::CreateContext();
    ImGuiBackendSetKeyMap();
    KitUseClipboardForImGui();
    ImGui::GetIO().IniFilename = nullptr;
    KitTestRecordImGuiItems(true);
    // The log goes to the debug system, as in the program.
    g_logSink = g_debugSystem;
  }
  void TearDown() override {
    KitTestRecordImGuiItems(false);
    ImGuiBackendRelease();
    ImGui::DestroyContext();
    StateFixture::TearDown();
  }

  CDebugSystem& Debug() { return *g_debugSystem; }
  static bool Drawn(const char* title) {
    const ImGuiWindow* window = ImGui::FindWindowByName(title);
    return window && window->Active;
  }
  // Moves onto the point for a frame, presses for a frame, lets go, and two frames for a menu
  // closed by the click to go and its label to be noted again.
  void ImGuiClickAt(int x, int y) {
    KitTestSetMousePoint(x, y);
    Frames(1);
    KitTestSetMouseButtons(1);
    Frames(1);
    KitTestSetMouseButtons(0);
    Frames(2);
  }
  void Click(const char* label) {
    int x = 0;
    int y = 0;
    ASSERT_TRUE(KitTestImGuiItemCentre(label, &x, &y)) << label;
    ImGuiClickAt(x, y);
  }
  // Opens a menu of the menu bar, moves onto a submenu when given, and chooses the item.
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
  // A window's close box, clicked.
  void CloseWindow(const char* title) {
    const ImGuiWindow* window = ImGui::FindWindowByName(title);
    ASSERT_NE(window, nullptr) << title;
    const ImGuiStyle& style = ImGui::GetStyle();
    const float size = ImGui::GetFontSize();
    ImGuiClickAt(static_cast<int>(window->Pos.x + window->Size.x - style.FramePadding.x - size / 2),
                 static_cast<int>(window->Pos.y + style.FramePadding.y + size / 2));
  }
  // True when the game reads the logical button while the key is held.
  bool GameSees(int key, uint32_t button) {
    KitTestKeyDown(key);
    Frames(1);
    const bool seen = (main_->input.buttons & button) != 0;
    KitTestKeyUp(key);
    Frames(1);
    return seen;
  }
  // The text a window draws, as ImGui's own logging copies it (the LOG window's COPY does the
  // same): one frame of the window alone, outside the game's frame.
  template <typename Draw>
  std::string WindowText(Draw draw) {
    SetKitClipboardText("");
    ImGui::NewFrame();
    ImGui::LogToClipboard();
    draw();
    ImGui::EndFrame();
    return GetKitClipboardText();
  }
};
