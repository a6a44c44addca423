// VARIABLE INFORMAION: every script variable whose number is not 0, labels left out.
#include <imgui.h>

#include "debug/debug_system.h"
#include "settings/save/game_data.h"

void CDebugSystem::DrawVariables() {
  if (!variableWindowOpen) return;
  ImGui::SetNextWindowSize(ImVec2(400.0f, 440.0f), ImGuiCond_FirstUseEver);
  if (ImGui::Begin("VARIABLE INFORMAION", &variableWindowOpen)) {
    ImGui::Columns(2, nullptr, true);
    if (g_gameData) {
      for (const auto& [name, symbol] : g_gameData->scriptSaveData.script.Variable) {
        if (symbol.value == 0.0) continue;
        if (!name.empty() && name.back() == ':') continue;
        ImGui::TextUnformatted(name.c_str());
        ImGui::NextColumn();
        ImGui::Text("%.2lf", symbol.value);
        ImGui::NextColumn();
      }
    }
    ImGui::Columns(1);
  }
  ImGui::End();
}
