// The FreeType library and the shared faces. Nothing here is freed at program exit: fonts still
// alive then release their sizes into a library that must still exist.
#include "kit/font/face_library.h"

#include <map>

#include "kit/font.h"
#include "kit/system.h"

namespace {

// Opens FreeType faces on demand and shares them: OpenFace starts the library through FontLibrary,
// then returns the stored face for a source's key or opens and stores a new one. The table owns
// the faces, so callers must not release them; CloseFaces ends them all.
struct FaceTable {
  FT_Library library = nullptr;
  std::map<std::string, FT_Face> faces;
};

FaceTable& Faces() {
  static FaceTable* table = new FaceTable;
  return *table;
}

}  // namespace

// A registered number of 0 or more wins over the file name, as in OpenFace: registered 2, index 0
// gives "registered:2#0".
std::string FaceSource::Key() const {
  const std::string where = registered >= 0 ? "registered:" + std::to_string(registered) : file;
  return where + "#" + std::to_string(index);
}

FT_Library FontLibrary() {
  FaceTable& table = Faces();
  if (!table.library && FT_Init_FreeType(&table.library) != 0) {
    // Left null, so the next call tries to start it again.
    table.library = nullptr;
    KitLog(kKitLogError, "FreeType cannot start");
  }
  return table.library;
}

FT_Face OpenFace(const FaceSource& source) {
  FT_Library library = FontLibrary();
  if (!library) return nullptr;
  FaceTable& table = Faces();
  const std::string key = source.Key();
  if (auto it = table.faces.find(key); it != table.faces.end()) return it->second;
  FT_Face face = nullptr;
  FT_Error error;
  if (source.registered >= 0) {
    const auto& files = GetRegisteredFontFiles();
    if (static_cast<size_t>(source.registered) >= files.size()) return nullptr;
    const auto& bytes = files[source.registered];
    // FreeType reads these bytes in place without copying them, so they must outlive the face.
    error = FT_New_Memory_Face(library, bytes.data(), static_cast<FT_Long>(bytes.size()),
                               source.index, &face);
  } else {
    error = FT_New_Face(library, source.file.c_str(), source.index, &face);
  }
  if (error != 0 || !face) {
    KitLog(kKitLogError, "the font face %s cannot be opened", key.c_str());
    return nullptr;
  }
  table.faces.emplace(key, face);
  return face;
}

void CloseFaces() {
  FaceTable& table = Faces();
  // Every face pointer handed out earlier is invalid from here on; a later OpenFace starts a new
  // library.
  for (auto& [key, face] : table.faces) FT_Done_Face(face);
  table.faces.clear();
  if (table.library) FT_Done_FreeType(table.library);
  table.library = nullptr;
}
