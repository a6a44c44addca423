#include "kit/clipboard.h"

#include <imgui.h>

#include "kit/window.h"

namespace {

// Always kept, so a headless run (or a desktop that refuses) still copies and pastes.
std::string& Buffer() {
  static std::string buffer;
  return buffer;
}

void ImGuiSetClipboard(void*, const char* text) { SetKitClipboardText(text ? text : ""); }

const char* ImGuiGetClipboard(void*) {
  // ImGui reads the pointer before its next clipboard call.
  static std::string held;
  held = GetKitClipboardText();
  return held.c_str();
}

}  // namespace

void SetKitClipboardText(std::string_view text) {
  Buffer().assign(text.data(), text.size());
  if (!KitIsHeadless()) SdlSetClipboardText(Buffer());
}

std::string GetKitClipboardText() {
  std::string text;
  if (!KitIsHeadless() && SdlGetClipboardText(&text)) return text;
  return Buffer();
}

bool KitClipboardHasText() { return !GetKitClipboardText().empty(); }

void KitUseClipboardForImGui() {
  ImGuiIO& io = ImGui::GetIO();
  io.SetClipboardTextFn = ImGuiSetClipboard;
  io.GetClipboardTextFn = ImGuiGetClipboard;
  io.ClipboardUserData = nullptr;
}
