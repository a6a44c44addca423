// Font files for ImGui, read like any game file (update folders and archives included).
#include <cstring>
#include <vector>

#include <imgui_freetype.h>

#include "base/files/file_access.h"
#include "io/imgui_backend.h"
#include "kit/font.h"

namespace {

// ImGui's glyph ranges (pairs ended by 0) as the kit's font check takes them.
std::vector<uint32_t> RangesOf(const ImWchar* ranges) {
  std::vector<uint32_t> out;
  for (const ImWchar* r = ranges; r && r[0] != 0; r += 2) {
    out.push_back(r[0]);
    out.push_back(r[1]);
  }
  out.push_back(0);
  return out;
}

}  // namespace

void ImGuiBackendUseFreeTypeBuilder(ImFontAtlas& atlas) {
  atlas.FontBuilderIO = ImGuiFreeType::GetBuilderForFreeType();
  // Unhinted, glyphs are their outlines scaled, as the font check measured them; a font's hinting
  // program may move points anywhere.
  atlas.FontBuilderFlags = ImGuiFreeTypeBuilderFlags_NoHinting;
}

void* ImGuiBackendLoadFile(const char* name, size_t* outSize) {
  if (outSize) *outSize = 0;
  if (!name) return nullptr;
  CFile file;
  if (file.Read(name) || file.size < 0) return nullptr;
  // At least one byte, so an empty file still reads as a success.
  void* copy = IM_ALLOC(file.size > 0 ? static_cast<size_t>(file.size) : 1);
  if (!copy) return nullptr;
  if (file.size > 0) std::memcpy(copy, file.data, static_cast<size_t>(file.size));
  if (outSize) *outSize = static_cast<size_t>(file.size);
  return copy;
}

ImFont* ImGuiBackendAddFontFile(const char* name, float sizePixels, const ImFontConfig* config,
                                const ImWchar* glyphRanges) {
  return ImGuiBackendAddFontFile(*ImGui::GetIO().Fonts, name, sizePixels, config, glyphRanges);
}

ImFont* ImGuiBackendAddFontFile(ImFontAtlas& atlas, const char* name, float sizePixels,
                                const ImFontConfig* config, const ImWchar* glyphRanges) {
  size_t size = 0;
  void* data = ImGuiBackendLoadFile(name, &size);
  if (!data) return nullptr;
  // ImGui's builder trusts the file: a damaged one is refused here instead of crashing it.
  if (size > INT32_MAX || !CheckFontFile(data, size, RangesOf(glyphRanges).data())) {
    IM_FREE(data);
    return nullptr;
  }
  ImGuiBackendUseFreeTypeBuilder(atlas);
  ImFontConfig owned = config ? *config : ImFontConfig();
  // The bytes come from ImGui's allocator, so the atlas may free them.
  owned.FontDataOwnedByAtlas = true;
  return atlas.AddFontFromMemoryTTF(data, static_cast<int>(size), sizePixels, &owned, glyphRanges);
}
