/*
 * Fills an ImGui style from one of four presets: ImGui's own three colour sets, or a look with
 * wide padding, rounded corners and translucent white controls. ResetImGuiStyle builds the preset
 * in a fresh style and copies it over the target only once it is complete.
 */
#include <imgui.h>

#include "kit/imgui_style.h"
#include "kit/system.h"

namespace {

// Starts from ImGui's dark colours, so the entries not set below keep their dark values. Sizes not
// set here keep what the style passed in already holds.
void ApplyScreenLook(ImGuiStyle& style) {
  ImGui::StyleColorsDark(&style);
  style.WindowPadding = ImVec2(20.0f, 20.0f);
  style.WindowRounding = 8.0f;
  style.WindowTitleAlign = ImVec2(0.5f, 0.5f);
  style.ChildRounding = 8.0f;
  style.PopupRounding = 8.0f;
  style.FramePadding = ImVec2(20.0f, 2.0f);
  style.FrameRounding = 8.0f;
  style.ItemSpacing = ImVec2(20.0f, 8.0f);
  style.ItemInnerSpacing = ImVec2(8.0f, 6.0f);
  // A finger is less exact than a mouse pointer.
  style.TouchExtraPadding = ImVec2(4.0f, 4.0f);
  style.IndentSpacing = 25.0f;
  style.ScrollbarSize = 20.0f;
  style.ScrollbarRounding = 9.0f;
  style.GrabMinSize = 20.0f;
  style.GrabRounding = 3.0f;
  style.TabRounding = 8.0f;

  // The controls are white at a low alpha, so they lighten whatever lies behind them. A button
  // goes from 0.10 to 0.25 when hovered and 0.40 when pressed.
  ImVec4* c = style.Colors;
  c[ImGuiCol_Text] = ImVec4(1.00f, 1.00f, 1.00f, 1.00f);
  c[ImGuiCol_TextDisabled] = ImVec4(0.55f, 0.55f, 0.58f, 1.00f);
  c[ImGuiCol_WindowBg] = ImVec4(0.04f, 0.05f, 0.08f, 0.85f);
  // Fully transparent, so a child area shows its window's background instead of darkening it a
  // second time.
  c[ImGuiCol_ChildBg] = ImVec4(0.00f, 0.00f, 0.00f, 0.00f);
  c[ImGuiCol_PopupBg] = ImVec4(0.06f, 0.07f, 0.10f, 0.94f);
  c[ImGuiCol_Border] = ImVec4(1.00f, 1.00f, 1.00f, 0.25f);
  c[ImGuiCol_FrameBg] = ImVec4(1.00f, 1.00f, 1.00f, 0.10f);
  c[ImGuiCol_FrameBgHovered] = ImVec4(1.00f, 1.00f, 1.00f, 0.20f);
  c[ImGuiCol_FrameBgActive] = ImVec4(1.00f, 1.00f, 1.00f, 0.30f);
  c[ImGuiCol_Button] = ImVec4(1.00f, 1.00f, 1.00f, 0.10f);
  c[ImGuiCol_ButtonHovered] = ImVec4(1.00f, 1.00f, 1.00f, 0.25f);
  c[ImGuiCol_ButtonActive] = ImVec4(1.00f, 1.00f, 1.00f, 0.40f);
  c[ImGuiCol_Tab] = ImVec4(1.00f, 1.00f, 1.00f, 0.10f);
  c[ImGuiCol_TabHovered] = ImVec4(1.00f, 1.00f, 1.00f, 0.25f);
  c[ImGuiCol_TabActive] = ImVec4(1.00f, 1.00f, 1.00f, 0.35f);
  c[ImGuiCol_TabUnfocused] = ImVec4(1.00f, 1.00f, 1.00f, 0.05f);
  c[ImGuiCol_TabUnfocusedActive] = ImVec4(1.00f, 1.00f, 1.00f, 0.20f);
  // The screens draw their own backdrop.
  c[ImGuiCol_ModalWindowDimBg] = ImVec4(0.00f, 0.00f, 0.00f, 0.00f);
}

}  // namespace

// A null style means the current context's, so that case needs a context. An unknown preset is
// logged and returns false with the target unchanged.
bool ResetImGuiStyle(int preset, ImGuiStyle* style) {
  // Begins with ImGui's default sizes, so nothing of an earlier preset or scaling stays behind:
  // going from the screen look to the dark one also resets padding and rounding.
  ImGuiStyle fresh;
  switch (preset) {
    case kImGuiStyleClassic:
      ImGui::StyleColorsClassic(&fresh);
      break;
    case kImGuiStyleDark:
      ImGui::StyleColorsDark(&fresh);
      break;
    case kImGuiStyleLight:
      ImGui::StyleColorsLight(&fresh);
      break;
    case kImGuiStyleScreen:
      ApplyScreenLook(fresh);
      break;
    default:
      KitLog(kKitLogError, "ImGui style preset %d does not exist", preset);
      return false;
  }
  (style ? *style : ImGui::GetStyle()) = fresh;
  return true;
}
