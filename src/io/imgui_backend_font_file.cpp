// Font files for ImGui, read like any game file (update folders and archives included).
#include <cstring>

#include "base/files/file_access.h"
#include "io/imgui_backend.h"

namespace {

// The signatures a font file (or a collection of them) starts with; anything else is refused
// before ImGui's font builder sees it.
bool LooksLikeFont(const void* data, size_t size) {
  if (size < 12) return false;
  static const char* const kTags[] = {"\x00\x01\x00\x00", "OTTO", "true", "typ1",
                                      "1\0\0\0",          "ttcf"};
  for (const char* tag : kTags) {
    if (std::memcmp(data, tag, 4) == 0) return true;
  }
  return false;
}

}  // namespace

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
  size_t size = 0;
  void* data = ImGuiBackendLoadFile(name, &size);
  if (!data) return nullptr;
  if (!LooksLikeFont(data, size) || size > INT32_MAX) {
    IM_FREE(data);
    return nullptr;
  }
  ImFontConfig owned = config ? *config : ImFontConfig();
  // The bytes come from ImGui's allocator, so the atlas may free them.
  owned.FontDataOwnedByAtlas = true;
  return ImGui::GetIO().Fonts->AddFontFromMemoryTTF(data, static_cast<int>(size), sizePixels,
                                                    &owned, glyphRanges);
}
