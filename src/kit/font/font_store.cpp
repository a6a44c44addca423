// The font table: handles, glyph lookup through each font's cache, and the font-wide settings.
#include <memory>
#include <vector>

#include "kit/font.h"
#include "kit/font/font_data_file.h"
#include "kit/font/freetype_raster.h"
#include "kit/font/kit_font.h"
#include "kit/system/call_log.h"

namespace {

// A handle is (generation << kIndexBits) | (slot + 1): positive, and stale once its slot's
// generation has moved on.
constexpr int kIndexBits = 16;
constexpr uint32_t kIndexMask = (1u << kIndexBits) - 1;
constexpr uint32_t kGenerationMask = (1u << (31 - kIndexBits)) - 1;

struct Slot {
  std::unique_ptr<KitFont> font;
  uint32_t generation = 1;
};

struct FontTable {
  std::vector<Slot> slots;
  std::vector<uint32_t> freeSlots;
  bool premulAlpha = false;
};

FontTable& Table() {
  static FontTable table;
  return table;
}

Slot* SlotOf(int handle) {
  if (handle <= 0) return nullptr;
  const uint32_t h = static_cast<uint32_t>(handle);
  const uint32_t index = (h & kIndexMask) - 1;
  FontTable& table = Table();
  if (index >= table.slots.size()) return nullptr;
  Slot& slot = table.slots[index];
  if (!slot.font || slot.generation != (h >> kIndexBits)) return nullptr;
  return &slot;
}

void DropSlot(Slot& slot) {
  FontTable& table = Table();
  slot.font.reset();
  slot.generation = (slot.generation + 1) & kGenerationMask;
  if (slot.generation == 0) slot.generation = 1;
  table.freeSlots.push_back(static_cast<uint32_t>(&slot - table.slots.data()));
}

}  // namespace

KitFont::KitFont() = default;
KitFont::~KitFont() = default;

int AddKitFont(std::unique_ptr<KitFont> font) {
  FontTable& table = Table();
  uint32_t index;
  if (!table.freeSlots.empty()) {
    index = table.freeSlots.back();
    table.freeSlots.pop_back();
  } else {
    if (table.slots.size() >= kIndexMask) return -1;
    index = static_cast<uint32_t>(table.slots.size());
    table.slots.emplace_back();
  }
  Slot& slot = table.slots[index];
  slot.font = std::move(font);
  return static_cast<int>((slot.generation << kIndexBits) | (index + 1));
}

KitFont* FindKitFont(int handle) {
  Slot* slot = SlotOf(handle);
  return slot ? slot->font.get() : nullptr;
}

const GlyphImage& FontGlyph(KitFont& font, uint32_t code) {
  static const GlyphImage kNone;
  if (code == kUnknownCode) return kNone;
  if (const GlyphImage* cached = font.cache.Find(code)) return *cached;
  GlyphImage image;
  bool found = false;
  if (font.data) {
    found = RasteriseFontDataGlyph(*font.data, code, font.edgeSize, &image);
  } else if (font.outline) {
    found = RasteriseOutlineGlyph(*font.outline, code, &image);
  }
  // A missing glyph is kept too, as an empty one, so it is looked for only once.
  if (!found) image = GlyphImage{};
  return *font.cache.Insert(code, std::move(image));
}

int FontAdvance(KitFont& font, uint32_t code) {
  if (code == kUnknownCode) return 0;
  if (const GlyphImage* cached = font.cache.Find(code)) return cached->advance;
  if (font.data) {
    const FontDataRecord* record = font.data->Find(code);
    return record ? record->advance : 0;
  }
  return FontGlyph(font, code).advance;
}

int DeleteFontToHandle(int font) {
  KitLogCall(KitCall::DeleteFontToHandle, {double(font)});
  Slot* slot = SlotOf(font);
  if (!slot) return -1;
  DropSlot(*slot);
  return 0;
}

void InitFontToHandle() {
  FontTable& table = Table();
  for (Slot& slot : table.slots) {
    if (slot.font) DropSlot(slot);
  }
  CloseOutlineFaces();
}

int GetFontSizeToHandle(int font) {
  const KitFont* f = FindKitFont(font);
  return f ? f->size : -1;
}

std::string GetFontFaceNameToHandle(int font) {
  const KitFont* f = FindKitFont(font);
  return f ? f->faceName : std::string();
}

int SetFontCacheUsePremulAlpha(int flag) {
  Table().premulAlpha = flag != 0;
  return 0;
}

int GetFontCacheUsePremulAlpha() {
  return Table().premulAlpha ? 1 : 0;
}
