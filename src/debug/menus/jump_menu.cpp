// " ジャンプ": every label of the scripts in columns; choosing one restarts the story there, also
// after a script error has stopped it.
#include <imgui.h>

#include <algorithm>

#include "adv/adv_main_links.h"
#include "adv/adv_script.h"
#include "debug/debug_system.h"
#include "debug/menus/menu_items.h"
#include "display/screen_host.h"
#include "kit/imgui_items.h"
#include "script/interpreter/script_thread.h"

namespace {

// The story as a new game would have it, running from the label.
void RestartStoryAt(CAdvScript& host, const std::string& label) {
  host.Reset();
  if (!host.threads.empty() && host.threads.front()) host.threads.front()->Goto(label);
  host.scriptsRunning = 1;
}

}  // namespace

void CDebugSystem::DrawJumpMenu() {
  if (!BeginMenuJoined("\uE893", " ジャンプ")) return;
  int32_t screenWidth = 0;
  int32_t screenHeight = 0;
  LogicalScreenSize(&screenWidth, &screenHeight);
  ImGui::SetNextWindowContentSize(ImVec2(static_cast<float>(screenWidth) / 1.5f, 0.0f));
  if (BeginMenuJoined("\uE89A", " ラベル")) {
    CAdvScript* host = g_advMain.script ? *g_advMain.script : nullptr;
    ImGui::Columns(std::max(1, screenWidth / 600), "label_columns", true);
    // The reset empties nothing the walk reads, but the chosen name is kept apart all the same.
    std::string chosen;
    if (host) {
      for (const ScriptLabelEntry& entry : host->labels) {
        if (ImGui::MenuItem(entry.name.c_str())) chosen = entry.name;
        KitImGuiNoteItem(entry.name.c_str());
        ImGui::NextColumn();
      }
    }
    ImGui::Columns(1);
    ImGui::EndMenu();
    if (host && !chosen.empty()) RestartStoryAt(*host, chosen);
  }
  ImGui::EndMenu();
}
