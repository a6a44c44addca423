#include "io/imgui_screen_hold.h"

namespace {

// Constant-initialised, so holders that are themselves globals find it ready.
int32_t holds = 0;

}  // namespace

ImGuiScreenHold::ImGuiScreenHold() {
  Take();
}

ImGuiScreenHold::~ImGuiScreenHold() {
  Give();
}

void ImGuiScreenHold::Take() {
  if (held_) return;
  held_ = true;
  ++holds;
}

void ImGuiScreenHold::Give() {
  if (!held_) return;
  held_ = false;
  --holds;
}

int32_t ImGuiScreenHolds() {
  return holds;
}
