// Menu labels of the debug menu bar: an icon glyph followed by a name that begins with a blank.
#pragma once

bool BeginMenuJoined(const char* icon, const char* name, bool enabled = true);
bool MenuItemJoined(const char* icon, const char* name, const char* shortcut = nullptr,
                    bool selected = false, bool enabled = true);
// Shows *value as the check mark; when chosen, flips it and returns true.
bool ToggleMenuItemJoined(const char* icon, const char* name, const char* shortcut, bool* value,
                          bool enabled = true);
