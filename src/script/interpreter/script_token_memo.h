// What the tokenizer read at a place of the text, so that a statement run again (a loop's body)
// gets its tokens without reading them again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "settings/save/script_symbol_table.h"

// The tokenizer's look-around as the memos key it: current | next << 8 | previous << 16.
inline uint32_t PackLookAround(uint8_t current, uint8_t next, uint8_t previous) {
  return current | static_cast<uint32_t>(next) << 8 | static_cast<uint32_t>(previous) << 16;
}

// A remembered token holds the text bytes it was read from and is used only while the text still
// has those bytes there, so a text edited or replaced in any way (even by one of the same size in
// the same buffer) never gets a token of the old one. Only short tokens are kept (names, numbers
// and single characters with the blanks before them); strings, messages and the end of the text
// are always read. Direct-mapped by read position: a position that collides with another
// replaces it.
class ScriptTokenMemo {
 public:
  // Bytes a remembered token may have read: the one at the read position's left and those up to
  // the read position after it.
  static constexpr int32_t kSpanBytes = 24;

  enum class Kind : uint8_t { kPlain, kNumber, kName, kColonName };

  struct Token {
    // The key: the read position before the token and the look-around bytes then
    // (current | next << 8 | previous << 16).
    int32_t readPos = -1;
    uint32_t lookAround = 0;
    // The bytes read, from readPos - 1 on (zero past `count`), and the mask of those that count.
    char bytes[kSpanBytes] = {};
    uint64_t mask[kSpanBytes / 8] = {};
    int32_t count = kSpanBytes + 1;  // none counts before Seal
    // What the token left.
    Kind kind = Kind::kPlain;
    int32_t code = 0;  // the token of kPlain; kColonName's is the end code
    int32_t endReadPos = 0;
    uint32_t endLookAround = 0;
    int32_t nameLength = 0;
    int32_t namePos = 0;
    double number = 0.0;
    char name[kSpanBytes] = {};  // upper case, NUL-padded
    // A name's symbol, while the table's generation is still this one (0: none yet).
    ScriptSymbol* symbol = nullptr;
    uint64_t generation = 0;
  };

  // Off, every token is read from the text (tests compare the two).
  bool enabled = true;

  // The token read at `readPos` with that look-around from the text of `size` bytes; null when
  // none is remembered or the text there has changed.
  Token* Find(const char* text, int32_t size, int32_t readPos, uint32_t lookAround) {
    if (tokens_.empty() || readPos < 1) return nullptr;
    Token& token = tokens_[SlotOf(readPos)];
    if (token.readPos != readPos || token.lookAround != lookAround) return nullptr;
    const int32_t first = readPos - 1;
    if (first > size - token.count) return nullptr;
    if (first > size - kSpanBytes) {
      // Near the end of the text, where a whole span cannot be read; byte by byte, as a library
      // compare of so few bytes costs more than they do.
      for (int32_t i = 0; i < token.count; ++i) {
        if (text[first + i] != token.bytes[i]) return nullptr;
      }
      return &token;
    }
    uint64_t differ = 0;
    for (int32_t i = 0; i < kSpanBytes / 8; ++i) {
      uint64_t word = 0;
      uint64_t known = 0;
      std::memcpy(&word, text + first + i * 8, sizeof word);
      std::memcpy(&known, token.bytes + i * 8, sizeof known);
      differ |= (word ^ known) & token.mask[i];
    }
    return differ == 0 ? &token : nullptr;
  }
  // A token's entry, to be filled by the caller; Seal then takes the bytes read.
  Token* Begin(int32_t readPos, uint32_t lookAround);
  // Takes the bytes from readPos - 1 to `endReadPos` (inclusive) and makes the entry findable;
  // false (and it stays unfindable) when they are more than the span holds or reach the end of
  // the text.
  bool Seal(Token& token, const char* text, int32_t size, int32_t readPos, int32_t endReadPos);
  // For tests: tokens served from the memo.
  uint64_t hits = 0;

 private:
  static constexpr size_t kSlotCount = 1 << 12;
  static size_t SlotOf(int32_t readPos) {
    return static_cast<uint32_t>(readPos) & (kSlotCount - 1);
  }
  std::vector<Token> tokens_;  // kSlotCount once anything is remembered
};
