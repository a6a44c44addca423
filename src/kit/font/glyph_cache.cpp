/*
 * Keeps glyph images in a pool of entries addressed by index, which a hash table finds by code and
 * a doubly linked list orders by use. A lookup moves its entry to the front of the list; an insert
 * evicts from the back, then takes a freed or new entry. Links are indices, so they survive a
 * reallocation of the pool.
 */
#include "kit/font/glyph_cache.h"

#include <utility>

namespace {

constexpr size_t kFirstTableSize = 64;

size_t HomeSlot(uint32_t code, size_t mask) {
  return static_cast<size_t>((code * 0x9E3779B1u) ^ (code >> 15)) & mask;
}

size_t DotBytes(const GlyphImage& image) {
  // Capacity is what the vector holds allocated; the same figure must be added and later
  // subtracted, or bytes_ drifts.
  return image.dots.capacity();
}

}  // namespace

int32_t GlyphCache::FindIndex(uint32_t code) const {
  if (table_.empty()) return -1;
  const size_t mask = table_.size() - 1;
  // The probe ends because a table at most half full has an empty slot.
  for (size_t i = HomeSlot(code, mask);; i = (i + 1) & mask) {
    const int32_t index = table_[i];
    if (index < 0) return -1;
    if (entries_[index].code == code) return index;
  }
}

const GlyphImage* GlyphCache::Find(uint32_t code) {
  const int32_t index = FindIndex(code);
  if (index < 0) return nullptr;
  if (index != head_) {
    Unlink(index);
    PushFront(index);
  }
  return &entries_[index].image;
}

void GlyphCache::Unlink(int32_t index) {
  Entry& e = entries_[index];
  if (e.prev >= 0) {
    entries_[e.prev].next = e.next;
  } else {
    head_ = e.next;
  }
  if (e.next >= 0) {
    entries_[e.next].prev = e.prev;
  } else {
    tail_ = e.prev;
  }
  e.prev = e.next = -1;
}

void GlyphCache::PushFront(int32_t index) {
  Entry& e = entries_[index];
  e.prev = -1;
  e.next = head_;
  if (head_ >= 0) entries_[head_].prev = index;
  head_ = index;
  if (tail_ < 0) tail_ = index;
}

void GlyphCache::PutInTable(uint32_t code, int32_t index) {
  const size_t mask = table_.size() - 1;
  size_t i = HomeSlot(code, mask);
  while (table_[i] >= 0) i = (i + 1) & mask;
  table_[i] = index;
}

// Removes a code from the table, shifting later members of its probe run back so that every
// lookup still finds its entry without tombstones.
void GlyphCache::EraseFromTable(uint32_t code) {
  const size_t mask = table_.size() - 1;
  size_t hole = HomeSlot(code, mask);
  while (table_[hole] < 0 || entries_[table_[hole]].code != code) hole = (hole + 1) & mask;
  for (size_t j = (hole + 1) & mask; table_[j] >= 0; j = (j + 1) & mask) {
    const size_t home = HomeSlot(entries_[table_[j]].code, mask);
    // The member at j may move into the hole when its home does not lie in (hole, j].
    const bool homeBetween = hole <= j ? (home > hole && home <= j) : (home > hole || home <= j);
    // With 64 slots, hole 62 and j 1, a home of 63 stays, as its probe runs 63, 0, 1 and skips 62;
    // a home of 62 moves back.
    if (!homeBetween) {
      table_[hole] = table_[j];
      hole = j;
    }
  }
  table_[hole] = -1;
}

void GlyphCache::GrowTable() {
  const size_t size = table_.empty() ? kFirstTableSize : table_.size() * 2;
  table_.assign(size, -1);
  // Rehashing walks the recency list, so an entry being inserted must not be linked yet, or it
  // would take two slots.
  for (int32_t i = head_; i >= 0; i = entries_[i].next) PutInTable(entries_[i].code, i);
}

void GlyphCache::EvictOldest() {
  const int32_t index = tail_;
  Entry& e = entries_[index];
  EraseFromTable(e.code);
  Unlink(index);
  bytes_ -= DotBytes(e.image);
  e.image = GlyphImage{};
  freeEntries_.push_back(index);
  --count_;
}

const GlyphImage* GlyphCache::Insert(uint32_t code, GlyphImage&& image) {
  if (const int32_t known = FindIndex(code); known >= 0) {
    Entry& e = entries_[known];
    bytes_ -= DotBytes(e.image);
    e.image = std::move(image);
    bytes_ += DotBytes(e.image);
    return Find(code);
  }
  // An empty cache ends the loop, so a single image larger than kMaxBytes is still kept.
  while (count_ > 0 && (count_ >= kMaxGlyphs || bytes_ + DotBytes(image) > kMaxBytes)) {
    EvictOldest();
  }
  // Counts the coming entry: with 64 slots, the 33rd glyph gives 66 and doubles the table to 128.
  if ((count_ + 1) * 2 > table_.size()) GrowTable();
  int32_t index;
  if (!freeEntries_.empty()) {
    index = freeEntries_.back();
    freeEntries_.pop_back();
  } else {
    index = static_cast<int32_t>(entries_.size());
    entries_.emplace_back();
  }
  Entry& e = entries_[index];
  e.code = code;
  e.image = std::move(image);
  bytes_ += DotBytes(e.image);
  PushFront(index);
  PutInTable(code, index);
  ++count_;
  return &e.image;
}

void GlyphCache::Clear() {
  entries_.clear();
  freeEntries_.clear();
  // With no table, lookups miss at once and the next insert starts again from kFirstTableSize.
  table_.clear();
  head_ = tail_ = -1;
  count_ = 0;
  bytes_ = 0;
}
