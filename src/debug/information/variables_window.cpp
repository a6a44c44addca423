// VARIABLE INFORMAION: every script variable whose number is not 0, labels left out. Only the
// rows in view are built.
#include <imgui.h>

#include "debug/debug_system.h"
#include "debug/debug_window_place.h"
#include "debug/information/variable_rows.h"
#include "settings/save/game_data.h"

void CDebugSystem::DrawVariables() {
  if (!variableWindowOpen) return;
  if (windowPlacer.Begin(DebugWindowSlot::kVariables, "VARIABLE INFORMAION", &variableWindowOpen)) {
    if (!variableRows) variableRows = std::make_unique<DebugVariableRows>();
    // Read through a const table: walking it for writing would stop its note of changed entries.
    const ScriptSymbolTable* table =
        g_gameData ? &g_gameData->scriptSaveData.script.Variable : nullptr;
    const std::vector<const DebugVariableRows::Entry*>& rows = variableRows->Rows(table);
    ImGui::Columns(2, nullptr, true);
    ImGuiListClipper clipper;
    clipper.Begin(static_cast<int>(rows.size()));
    variableRowsBuilt = 0;
    while (clipper.Step()) {
      variableRowsBuilt += static_cast<size_t>(clipper.DisplayEnd - clipper.DisplayStart);
      for (int row = clipper.DisplayStart; row < clipper.DisplayEnd; ++row) {
        const auto& [name, symbol] = *rows[static_cast<size_t>(row)];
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
