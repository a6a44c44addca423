// The file dialog's icons in the debug tools: a glyph for each file kind and for a folder.
#pragma once

#include <string>

// Writes the glyph of file kind `kind` (0..14; any other is taken as 0) into *glyph, or draws
// it as ImGui text when `glyph` is null. Always true.
bool DebugFileIcon(int kind, std::string* glyph);
// The same for a folder, open or closed.
bool DebugFolderIcon(bool open, std::string* glyph);
