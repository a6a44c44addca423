// A bare ImGui context for drawing rows and panels without a main object: one window filling a
// 1280 x 720 display, frames stepped and the mouse moved by the test.
#pragma once

#include <imgui.h>

#include <functional>

#include "debug/editors/settings_rows.h"
#include "kit/testing.h"

class ImGuiFrame {
 public:
  ImGuiFrame() {
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(1280.0f, 720.0f);
    io.DeltaTime = 1.0f / 60.0f;
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    KitTestRecordImGuiItems(true);
  }
  ~ImGuiFrame() {
    KitTestRecordImGuiItems(false);
    ImGui::DestroyContext();
  }
  ImGuiFrame(const ImGuiFrame&) = delete;
  ImGuiFrame& operator=(const ImGuiFrame&) = delete;

  // One frame with `content` drawn inside a window (or on its own when `inWindow` is false).
  void Draw(const std::function<void()>& content, bool inWindow = true) {
    ImGui::NewFrame();
    g_settingsRowId = 0;
    if (inWindow) {
      ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
      ImGui::SetNextWindowSize(ImVec2(1200.0f, 700.0f));
      ImGui::Begin("rows");
    }
    content();
    if (inWindow) ImGui::End();
    ImGui::Render();
  }
  // Presses and lets go over the item noted under `label`, a frame each.
  bool Click(const char* label, const std::function<void()>& content) {
    int x = 0;
    int y = 0;
    if (!KitTestImGuiItemCentre(label, &x, &y)) return false;
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = ImVec2(static_cast<float>(x), static_cast<float>(y));
    Draw(content);
    io.MouseDown[0] = true;
    Draw(content);
    io.MouseDown[0] = false;
    Draw(content);
    return true;
  }
};
