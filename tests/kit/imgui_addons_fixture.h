// An ImGui context for the add-on tests: frames built and ended without drawing, with the mouse,
// keys and typed text handed straight to ImGui, and the items the add-ons note found by label.
#pragma once

#include <gtest/gtest.h>
#include <imgui.h>

#include <functional>

#include "kit/clipboard.h"
#include "kit/testing.h"

class ImGuiAddonFixture : public ::testing::Test {
 protected:
  // Keys of ImGui's key map in these tests (any free indices will do).
  enum : int { kKeyLeft = 1, kKeyRight, kKeyUp, kKeyDown, kKeyHome, kKeyEnd, kKeyDelete,
               kKeyBackspace, kKeyEnter, kKeyInsert, kKeyA, kKeyC, kKeyV, kKeyX, kKeyY, kKeyZ };

  void SetUp() override {
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(1280.0f, 720.0f);
    io.DeltaTime = 1.0f / 60.0f;
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    const int map[][2] = {{ImGuiKey_LeftArrow, kKeyLeft},   {ImGuiKey_RightArrow, kKeyRight},
                          {ImGuiKey_UpArrow, kKeyUp},       {ImGuiKey_DownArrow, kKeyDown},
                          {ImGuiKey_Home, kKeyHome},        {ImGuiKey_End, kKeyEnd},
                          {ImGuiKey_Delete, kKeyDelete},    {ImGuiKey_Backspace, kKeyBackspace},
                          {ImGuiKey_Enter, kKeyEnter},      {ImGuiKey_Insert, kKeyInsert},
                          {ImGuiKey_A, kKeyA},              {ImGuiKey_C, kKeyC},
                          {ImGuiKey_V, kKeyV},              {ImGuiKey_X, kKeyX},
                          {ImGuiKey_Y, kKeyY},              {ImGuiKey_Z, kKeyZ}};
    for (const auto& m : map) io.KeyMap[m[0]] = m[1];
    KitUseClipboardForImGui();
    SetKitClipboardText("");
    KitTestRecordImGuiItems(true);
  }
  void TearDown() override {
    KitTestRecordImGuiItems(false);
    ImGui::DestroyContext();
  }

  // One whole frame around `ui`. The packaged ImGui aborts on a failed assertion, so a frame
  // that returns is one that raised none.
  void Frame(const std::function<void()>& ui) {
    ImGui::NewFrame();
    ui();
    ImGui::Render();
    // Keys pressed for one frame only.
    ImGuiIO& io = ImGui::GetIO();
    for (bool& down : io.KeysDown) down = false;
    io.KeyCtrl = io.KeyShift = io.KeyAlt = false;
  }

  // Moves the mouse onto a noted item (seen in the last frame) and clicks it over three frames.
  // False when the item was not noted.
  bool Click(const char* label, const std::function<void()>& ui, bool twice = false) {
    int x = 0, y = 0;
    if (!KitTestImGuiItemCentre(label, &x, &y)) return false;
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = ImVec2(static_cast<float>(x), static_cast<float>(y));
    Frame(ui);
    for (int i = 0; i < (twice ? 2 : 1); ++i) {
      io.MouseDown[0] = true;
      Frame(ui);
      io.MouseDown[0] = false;
      Frame(ui);
    }
    return true;
  }

  void PressKey(int key, const std::function<void()>& ui, bool ctrl = false, bool shift = false) {
    ImGuiIO& io = ImGui::GetIO();
    io.KeysDown[key] = true;
    io.KeyCtrl = ctrl;
    io.KeyShift = shift;
    Frame(ui);
  }
};
