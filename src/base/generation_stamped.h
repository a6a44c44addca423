// A table with a generation number: whoever keeps pointers into the table, or answers drawn
// from it, can tell when they may no longer hold. Copying, moving and assigning give the tables
// involved new numbers (a moved-from table is left empty); the table's own operations call
// Renew when they may remove entries. Growing keeps the number, as entries stay where they are.
#pragma once

#include <atomic>
#include <cstdint>
#include <utility>

// A new number on each call: unique in the process, never 0.
inline uint64_t NextGeneration() {
  static std::atomic<uint64_t> last{0};
  return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

template <typename Map>
class GenerationStamped {
 public:
  uint64_t Generation() const { return generation_; }

 protected:
  GenerationStamped() : generation_(NextGeneration()) {}
  explicit GenerationStamped(Map entries)
      : entries_(std::move(entries)), generation_(NextGeneration()) {}
  GenerationStamped(const GenerationStamped& other)
      : entries_(other.entries_), generation_(NextGeneration()) {}
  GenerationStamped(GenerationStamped&& other) noexcept
      : entries_(std::move(other.entries_)), generation_(NextGeneration()) {
    other.entries_.clear();
    other.Renew();
  }
  GenerationStamped& operator=(const GenerationStamped& other) {
    if (this != &other) {
      entries_ = other.entries_;
      Renew();
    }
    return *this;
  }
  GenerationStamped& operator=(GenerationStamped&& other) noexcept {
    if (this != &other) {
      entries_ = std::move(other.entries_);
      other.entries_.clear();
      Renew();
      other.Renew();
    }
    return *this;
  }
  ~GenerationStamped() = default;

  void Renew() { generation_ = NextGeneration(); }

  Map entries_;

 private:
  uint64_t generation_;
};
