/*
 * Turns a file kind or a folder's state into an icon glyph, which one helper either stores in the
 * caller's string or draws with ImGui.
 */
#include "debug/editors/file_icons.h"

#include <imgui.h>

namespace {

constexpr const char* kFileGlyphs[] = {
    "\uF016", "\uF0FD", "\uF0FE", "\uF1C5", "\uF1C1", "\uF1C2", "\uF0F6", "\uF1C0",
    "\uF1C3", "\uF1C4", "\uF1C6", "\uF1C7", "\uF1C8", "\uF1C9", "\uF1C9",
};
// Counted from the table, now 15, so a glyph added there widens the accepted kinds by itself.
constexpr int kFileKinds = static_cast<int>(sizeof kFileGlyphs / sizeof kFileGlyphs[0]);

bool Give(const char* text, std::string* glyph) {
  if (glyph) {
    *glyph = text;
  } else {
    ImGui::TextUnformatted(text);
  }
  return true;
}

}  // namespace

bool DebugFileIcon(int kind, std::string* glyph) {
  if (kind < 0 || kind >= kFileKinds) kind = 0;
  return Give(kFileGlyphs[kind], glyph);
}

bool DebugFolderIcon(bool open, std::string* glyph) {
  return Give(open ? "\uF07C" : "\uF07B", glyph);
}
