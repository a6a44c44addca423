// The font cache shared by every text object: one kit font per set of font parameters.
#include <algorithm>

#include "base/log.h"
#include "display/text/text.h"
#include "kit/font.h"

std::set<FontCacheEntry*> g_fontCache;

namespace {

// Frees the entries when the program ends (their kit fonts go with the kit), just before the
// set itself goes.
struct FontCacheEntries {
  ~FontCacheEntries() {
    for (FontCacheEntry* entry : g_fontCache) delete entry;
    g_fontCache.clear();
  }
} g_fontCacheEntries;

FontCacheEntry* FindEntry(const std::string& name, int32_t size, int32_t thickness,
                          int32_t fontType) {
  for (FontCacheEntry* entry : g_fontCache) {
    if (entry->name == name && entry->size == size && entry->thickness == thickness &&
        entry->fontType == fontType) {
      return entry;
    }
  }
  return nullptr;
}

// A new entry with the cache's own reference.
FontCacheEntry* AddEntry(const std::string& name, int32_t size, int32_t thickness, int32_t fontType,
                         int32_t handle) {
  auto* entry = new FontCacheEntry{handle, name, size, thickness, fontType, 1};
  g_fontCache.insert(entry);
  return entry;
}

}  // namespace

int32_t AcquireSystemFont(const std::string& name, int32_t size, int32_t thickness,
                          int32_t fontType) {
  FontCacheEntry* entry = FindEntry(name, size, thickness, fontType);
  if (!entry) {
    const int32_t handle =
        CreateFontToHandle(name.c_str(), size, thickness, fontType, -1, -1, 0, -1);
    if (handle == -1) LogError("CreateFont");
    entry = AddEntry(name, size, thickness, fontType, handle);
  }
  ++entry->referenceCount;
  return entry->handle;
}

int32_t AcquireFontFile(const std::string& file, int32_t edgeSize) {
  FontCacheEntry* entry = FindEntry(file, edgeSize, 0, 0);
  if (!entry) {
    const int32_t handle = LoadFontDataToHandle(file.c_str(), 0);
    if (handle == -1) LogError("フォント作成エラー");
    entry = AddEntry(file, edgeSize, 0, 0, handle);
  }
  ++entry->referenceCount;
  return entry->handle;
}

void ReleaseFontReference(int32_t handle) {
  if (handle == -1) return;
  const auto found =
      std::find_if(g_fontCache.begin(), g_fontCache.end(),
                   [handle](const FontCacheEntry* e) { return e->handle == handle; });
  if (found == g_fontCache.end()) return;
  FontCacheEntry* entry = *found;
  if (--entry->referenceCount > 0) return;
  DeleteFontToHandle(entry->handle);
  g_fontCache.erase(found);
  delete entry;
}

void ClearFontCache() {
  for (FontCacheEntry* entry : g_fontCache) {
    if (entry->handle != -1) DeleteFontToHandle(entry->handle);
    delete entry;
  }
  g_fontCache.clear();
}

int32_t GetStringWidth(const std::string& text, int32_t fontHandle) {
  // The kit answers -1 for a font it does not know; as a width that would move the pen back.
  const int width =
      GetDrawStringWidthToHandle(text.c_str(), static_cast<int>(text.size()), fontHandle, 0);
  return std::max(width, 0);
}
