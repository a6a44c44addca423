// A story running under the debug windows: the adventure host over scripts in memory, ImGui set
// up as the program does (its clipboard through the kit's), the debug flag on, and ImGui items
// clicked where the windows noted them.
#pragma once

#include <imgui.h>
#include <imgui_internal.h>

#include <string>

#include "adv/state_fixture.h"
#include "debug/debug_system.h"
#include "debug_windows_fixture.h"
#include "io/input.h"
#include "kit/clipboard.h"
#include "kit/input.h"
#include "kit/testing.h"

class StoryDebugFixture : public DebugWindowsFixture<StateFixture> {
 protected:
  void SetUp() override {
    DebugWindowsFixture::SetUp();
    KitUseClipboardForImGui();
    // The log goes to the debug system, as in the program.
    g_logSink = g_debugSystem;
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
