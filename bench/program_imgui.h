// The ImGui context of a benchmark program, made as the program makes it: the FreeType atlas
// builder, the key map, no .ini file; and its end through the kit's back end.
#pragma once

#include <imgui.h>

#include "io/imgui_backend.h"

inline void OpenProgramImGui() {
  ImGui::CreateContext();
  ImGuiBackendUseFreeTypeBuilder(*ImGui::GetIO().Fonts);
  ImGuiBackendSetKeyMap();
  ImGui::GetIO().IniFilename = nullptr;
}

inline void CloseProgramImGui() {
  ImGuiBackendRelease();
  ImGui::DestroyContext();
}
