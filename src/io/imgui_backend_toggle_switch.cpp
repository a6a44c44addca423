// The engine's on/off switch widget for ImGui.
#include <imgui_internal.h>

#include <algorithm>

#include "io/imgui_backend.h"

namespace {

// The knob crosses the track in this many seconds after a click.
constexpr float kSlideSeconds = 0.08f;

// Blends the colour channels only; alpha comes out as 1 and is the caller's to set.
ImVec4 Mix(const ImVec4& from, const ImVec4& to, float t) {
  return ImVec4(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t,
                from.z + (to.z - from.z) * t, 1.0f);
}

}  // namespace

void ImGuiToggleSwitch(const char* labelId, bool* value) {
  // Read before the button is submitted, since that moves the layout cursor past the switch.
  const ImVec2 p = ImGui::GetCursorScreenPos();
  ImDrawList* drawList = ImGui::GetWindowDrawList();
  const float height = ImGui::GetFrameHeight() * 0.7f;
  const float width = height * 2.0f;
  const float radius = height * 0.5f;

  ImGui::InvisibleButton(labelId, ImVec2(width, height));
  // Flips on the mouse press, not the release, the same moment the button becomes the active item.
  if (ImGui::IsItemClicked()) *value = !*value;

  float t = *value ? 1.0f : 0.0f;
  const ImGuiContext& g = *ImGui::GetCurrentContext();
  // The last active id outlives the release, so the slide finishes after a quick click. 0.02 s in,
  // a is 0.25: t is 0.25 when turning on, 0.75 when turning off.
  if (g.LastActiveId == ImGui::GetItemID()) {
    const float a = std::clamp(g.LastActiveIdTimer / kSlideSeconds, 0.0f, 1.0f);
    t = *value ? a : 1.0f - a;
  }

  const bool hovered = ImGui::IsItemHovered();
  const ImVec4 off = hovered ? ImVec4(0.5f, 0.5f, 0.5f, 1.0f) : ImVec4(0.6f, 0.6f, 0.6f, 1.0f);
  const ImVec4 on = hovered ? ImVec4(42 / 255.0f, 112 / 255.0f, 167 / 255.0f, 1.0f)
                            : ImVec4(62 / 255.0f, 132 / 255.0f, 197 / 255.0f, 1.0f);
  ImVec4 track = Mix(off, on, t);
  track.w = ImGui::GetStyle().Alpha;

  drawList->AddRectFilled(p, ImVec2(p.x + width, p.y + height), ImGui::GetColorU32(track), radius);
  // The knob's centre stays one radius inside either end of the track.
  drawList->AddCircleFilled(ImVec2(p.x + radius + t * (width - radius * 2.0f), p.y + radius),
                            radius - 1.5f, IM_COL32(255, 255, 255, 255));
}
