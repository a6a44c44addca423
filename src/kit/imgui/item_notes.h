// The record behind KitImGuiNoteItem, shared with the test hooks: while recording, every noted
// item of the current ImGui frame, in the order noted.
#pragma once

#include <string>
#include <vector>

struct KitImGuiItemNote {
  std::string label;
  float x0, y0, x1, y1;
};

extern bool kitImGuiItemRecording;
std::vector<KitImGuiItemNote>& KitImGuiItemNotes();
