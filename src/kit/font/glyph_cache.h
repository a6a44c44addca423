// Inside the kit: rasterised glyphs of one font, kept by code point, least recently used first out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// One glyph as 8-bit coverage, ready to be turned into premultiplied texels of any colour.
// Positions are in dots from the pen (x) and the cell's top (y). The edge image, when the font
// has an edge, is drawn under the body in the edge colour.
struct GlyphImage {
  int advance = 0;  // whole dots the pen moves on
  int left = 0, top = 0;
  int width = 0, height = 0;
  int edgeLeft = 0, edgeTop = 0;
  int edgeWidth = 0, edgeHeight = 0;
  std::vector<uint8_t> dots;  // body (width x height) then edge (edgeWidth x edgeHeight)

  const uint8_t* Body() const { return dots.data(); }
  const uint8_t* Edge() const { return dots.data() + static_cast<size_t>(width) * height; }
};

// A code that no font has: a stray byte of bad UTF-8.
inline constexpr uint32_t kUnknownCode = 0xFFFFFFFFu;

class GlyphCache {
 public:
  // At most this many glyphs, and about this many bytes of dots beyond the newest glyph.
  static constexpr size_t kMaxGlyphs = 4096;
  static constexpr size_t kMaxBytes = size_t{64} << 20;

  // The glyph of a code, marked as just used; null when it is not cached.
  const GlyphImage* Find(uint32_t code);
  // Keeps a glyph, first dropping the least recently used ones beyond the limits. The pointer
  // stays valid until the next Insert or Clear.
  const GlyphImage* Insert(uint32_t code, GlyphImage&& image);
  void Clear();
  size_t Count() const { return count_; }

 private:
  struct Entry {
    uint32_t code = 0;
    int32_t prev = -1, next = -1;  // recency list, newest at head_
    GlyphImage image;
  };

  int32_t FindIndex(uint32_t code) const;
  void Unlink(int32_t index);
  void PushFront(int32_t index);
  void EraseFromTable(uint32_t code);
  void PutInTable(uint32_t code, int32_t index);
  void GrowTable();
  void EvictOldest();

  std::vector<Entry> entries_;
  std::vector<int32_t> freeEntries_;
  // Open addressing with linear probing: entry index or -1; a power of two, at most half full.
  std::vector<int32_t> table_;
  int32_t head_ = -1, tail_ = -1;
  size_t count_ = 0;
  size_t bytes_ = 0;
};
