// Clicks and typing on ImGui items where the screens noted them (KitTestRecordImGuiItems), through
// the kit's injected input, for fixtures that step the main object's frames: `frames(count)`
// steps that many.
#pragma once

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "kit/input.h"
#include "kit/testing.h"

// Moves onto the point for a frame, presses for a frame, lets go, and steps `after` frames for
// what follows.
template <typename Frames>
void ImGuiClickAt(Frames&& frames, int x, int y, int after) {
  KitTestSetMousePoint(x, y);
  frames(1);
  KitTestSetMouseButtons(kMouseLeft);
  frames(1);
  KitTestSetMouseButtons(0);
  frames(after);
}

// Clicks the item noted under `label` in the last frame, then two frames: a menu closed by the
// click is gone, and its label noted again, a frame later (an answer is carried out in the frame
// after the release). A test failure when the item was not noted.
template <typename Frames>
void ImGuiClickItem(Frames&& frames, const char* label) {
  int x = 0;
  int y = 0;
  ASSERT_TRUE(KitTestImGuiItemCentre(label, &x, &y)) << label;
  ImGuiClickAt(frames, x, y, 2);
}

// Notes the items of one more frame and clicks the one under `label`; false when it was not
// noted.
template <typename Frames>
bool ImGuiClickItemOfNextFrame(Frames&& frames, const char* label) {
  KitTestRecordImGuiItems(true);
  frames(1);
  int x = 0;
  int y = 0;
  if (!KitTestImGuiItemCentre(label, &x, &y)) return false;
  ImGuiClickAt(frames, x, y, 1);
  return true;
}

// Notes the items of two more frames and clicks the "yes" of the popup titled `popup`, the
// noting ended before the click. A test failure when the popup or its "yes" is not drawn.
template <typename Frames>
void ImGuiClickYes(Frames&& frames, const char* popup) {
  KitTestRecordImGuiItems(true);
  frames(2);
  ASSERT_NE(ImGui::FindWindowByName(popup), nullptr) << popup;
  int x = 0;
  int y = 0;
  ASSERT_TRUE(KitTestImGuiItemCentre("yes", &x, &y)) << popup;
  KitTestRecordImGuiItems(false);
  ImGuiClickAt(frames, x, y, 2);
}

// Opens a menu of the menu bar, moves onto a submenu when given, and chooses the item.
template <typename Frames>
void ImGuiChooseMenuItem(Frames&& frames, const char* menu, const char* item,
                         const char* submenu = nullptr) {
  ImGuiClickItem(frames, menu);
  if (submenu) {
    int x = 0;
    int y = 0;
    ASSERT_TRUE(KitTestImGuiItemCentre(submenu, &x, &y)) << submenu;
    KitTestSetMousePoint(x, y);
    frames(2);
  }
  ImGuiClickItem(frames, item);
}

// Text typed into the focused field, taken in the next frame.
template <typename Frames>
void ImGuiType(Frames&& frames, const char* text) {
  ImGui::GetIO().AddInputCharactersUTF8(text);
  frames(1);
}

// True when the window was drawn in the last frame.
inline bool ImGuiWindowDrawn(const char* title) {
  const ImGuiWindow* window = ImGui::FindWindowByName(title);
  return window && window->Active;
}
