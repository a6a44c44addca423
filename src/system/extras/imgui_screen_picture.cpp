/*
 * Redirects ImGui's output into an off-screen surface once per frame and draws that surface back
 * as one picture.
 */
#include "system/extras/imgui_screen_picture.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <cmath>

#include "base/sine_table.h"
#include "display/blend_mode.h"
#include "display/surface.h"
#include "io/imgui_backend.h"
#include "kit/graph.h"

bool RenderImGuiFrameInto(CSurface& screen) {
  const ImGuiContext* context = ImGui::GetCurrentContext();
  // ImGui sets FrameCountRendered when it renders, so a second call in one frame stops here,
  // before the picture is cleared.
  if (!context || !ImGuiBackendInFrame() || context->FrameCountRendered == context->FrameCount) {
    return false;
  }
  const int previous = GetDrawScreen();
  SetDrawScreen(screen.graph);
  ClearDrawScreen();
  // ImGui draws in plain alpha behind the blend cache.
  SetDrawBlendMode(kBlendAlpha, 255);
  ImGuiBackendRenderFrame();
  ForgetBlendCache();
  SetDrawScreen(previous);
  return true;
}

void DrawImGuiScreenPicture(CSurface& screen, bool settled, float zoom, float alpha) {
  if (screen.graph == -1) return;
  if (settled) {
    screen.Draw(0, 0, 0, 255);
  } else {
    screen.DrawScaled(0.0f, 0.0f, zoom, zoom, alpha, true);
  }
}

void PulseImGuiNavHighlight(int32_t counter) {
  // The counter over 10 is an angle in radians: 0 gives full opacity, and counter 16 gives |cos
  // 1.6|, about 0.03.
  const float beat = std::fabs(CosineLookup(static_cast<float>(counter) / 10.0f));
  ImGui::GetStyle().Colors[ImGuiCol_NavHighlight] = ImVec4(0.0f, 0.0f, 0.0f, beat);
}
