#include "debug/debug_window_place.h"

#include <algorithm>

namespace {

constexpr float kLeft = 16.0f;
constexpr float kGap = 8.0f;

// From `start`, as far as the window still fits before `end`; at 0 when it cannot fit at all.
float Fit(float start, float size, float end) {
  return std::max(0.0f, std::min(start, end - size));
}

}  // namespace

void SetNextDebugWindowFirstUse(DebugWindowSlot slot, ImVec2 size) {
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  // The menu bar is one frame high; each step shows the title bar of the window before.
  const float bar = ImGui::GetFrameHeight();
  const float step = bar + kGap;
  const float k = static_cast<float>(slot);
  const ImVec2 place(Fit(kLeft + k * step, size.x, display.x),
                     Fit(bar + kGap + k * step, size.y, display.y));
  ImGui::SetNextWindowPos(place, ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(size, ImGuiCond_FirstUseEver);
}
