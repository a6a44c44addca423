/*
 * Keeps the label and rectangle of ImGui items while recording is switched on. KitImGuiNoteItem
 * asks ImGui for the last item's rectangle, so it has to be called right after the item it names.
 */
#include "kit/imgui/item_notes.h"

#include <imgui.h>

#include "kit/imgui_items.h"

bool kitImGuiItemRecording = false;

std::vector<KitImGuiItemNote>& KitImGuiItemNotes() {
  static std::vector<KitImGuiItemNote> notes;
  return notes;
}

void KitImGuiNoteItem(const char* label) {
  // Without a current context the rectangle queries below would have nothing to read.
  if (!kitImGuiItemRecording || !label || !ImGui::GetCurrentContext()) return;
  const ImVec2 min = ImGui::GetItemRectMin();
  const ImVec2 max = ImGui::GetItemRectMax();
  KitImGuiItemNotes().push_back({label, min.x, min.y, max.x, max.y});
}
