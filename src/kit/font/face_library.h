// Inside the kit: the FreeType library and the faces open in it, shared by every font.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>

// Where a face lives: a file on disk, or a font file registered from memory.
struct FaceSource {
  std::string file;     // when registered < 0
  int registered = -1;  // index in GetRegisteredFontFiles()
  int index = 0;        // face index inside a collection

  std::string Key() const;
};

// The library, started on first use; null when FreeType cannot start.
FT_Library FontLibrary();
// The face of a source, opened once and shared; null when it cannot be opened.
FT_Face OpenFace(const FaceSource& source);
// Closes every face and the library (no font may use them any more).
void CloseFaces();
