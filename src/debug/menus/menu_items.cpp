/*
 * Joins icon and name into the one label ImGui draws, while the item is noted under the name
 * alone.
 */
#include "debug/menus/menu_items.h"

#include <imgui.h>

#include <string>

#include "kit/imgui_items.h"

namespace {

// The result is a temporary string; callers hold it in a local so that its c_str() lives through
// the ImGui call.
std::string Joined(const char* icon, const char* name) {
  return std::string(icon) + name;
}

}  // namespace

bool BeginMenuJoined(const char* icon, const char* name, bool enabled) {
  const std::string label = Joined(icon, name);
  const bool open = ImGui::BeginMenu(label.c_str(), enabled);
  // Once open, ImGui's last item is in the menu's popup: the label is noted while closed only.
  if (!open) KitImGuiNoteItem(name);
  return open;
}

bool MenuItemJoined(const char* icon, const char* name, const char* shortcut, bool selected,
                    bool enabled) {
  const std::string label = Joined(icon, name);
  const bool chosen = ImGui::MenuItem(label.c_str(), shortcut, selected, enabled);
  KitImGuiNoteItem(name);
  return chosen;
}

bool ToggleMenuItemJoined(const char* icon, const char* name, const char* shortcut, bool* value,
                          bool enabled) {
  // `value` must not be null, as it is read on every draw, not just when the item is chosen.
  if (!MenuItemJoined(icon, name, shortcut, *value, enabled)) return false;
  *value = !*value;
  return true;
}
