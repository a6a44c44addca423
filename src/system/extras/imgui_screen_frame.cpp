/*
 * Prepares each frame of an ImGui screen by resetting the style, layering the sheet over it, then
 * sounding the feedback and advancing the caller's pulse counter.
 */
#include "system/extras/imgui_screen_frame.h"

#include <imgui.h>

#include "io/button_host.h"
#include "kit/imgui_style.h"
#include "kit/input.h"
#include "system/extras/imgui_screen_picture.h"
#include "system/style/style_sheet.h"

int32_t ImGuiScreenWidth() {
  return g_buttonHost.screenWidth ? *g_buttonHost.screenWidth : 1280;
}

int32_t ImGuiScreenHeight() {
  return g_buttonHost.screenHeight ? *g_buttonHost.screenHeight : 720;
}

void PlayOnce(CSound& sound) {
  sound.Play(false, 0, 0, 1);
}

void ImGuiFeedbackSounds::Step() {
  // The latches keep their values while the window is inactive, so an item still hovered on return
  // makes no second sound.
  if (!GetWindowActiveFlag()) return;
  if (ImGui::IsAnyItemHovered()) {
    if (!hoverLatch) PlayOnce(over);
    hoverLatch = true;
  } else {
    hoverLatch = false;
  }
  if (ImGui::IsAnyItemActive()) {
    if (!pressLatch) PlayOnce(click);
    pressLatch = true;
  } else {
    pressLatch = false;
  }
}

void BeginImGuiScreenFrame(const StyleSheet* style, ImGuiFeedbackSounds& feedback,
                           int32_t& pulse) {
  ResetImGuiStyle(kImGuiStyleScreen, &ImGui::GetStyle());
  if (style) style->Apply();
  feedback.Step();
  // Comes after the preset and the sheet, so neither can replace the pulsing colour.
  PulseImGuiNavHighlight(pulse);
  ++pulse;
}
