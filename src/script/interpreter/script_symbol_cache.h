// Which symbol the name token at a text position stands for, so that a statement run again (a
// loop's body) finds its names without hashing them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "settings/save/script_symbol_table.h"

// Entries point into one symbol table. An entry counts only while that table's generation is
// the one it was made under (a table cleared or replaced by a loaded game starts a new one), and
// only when its name equals the name asked for, so an edited or replaced text never gets a
// wrong symbol. Direct-mapped: a position that collides with another replaces it.
class ScriptSymbolCache {
 public:
  // What a name token stands for: its own symbol, or the label "NAME:" a jump names.
  enum class Kind : uint8_t { kName, kLabel };

  // Null when nothing for this name is remembered at that position.
  ScriptSymbolTable::Entry* Find(const ScriptSymbolTable& table, int32_t position, Kind kind,
                                 std::string_view name) const {
    if (slots_.empty()) return nullptr;
    const Slot& slot = slots_[SlotOf(position, kind)];
    if (slot.generation != table.Generation() || slot.position != position || slot.kind != kind) {
      return nullptr;
    }
    return KeyMatches(slot.entry->first, kind, name) ? slot.entry : nullptr;
  }
  void Remember(const ScriptSymbolTable& table, int32_t position, Kind kind,
                ScriptSymbolTable::Entry* entry);

 private:
  struct Slot {
    uint64_t generation = 0;  // no table has generation 0
    ScriptSymbolTable::Entry* entry = nullptr;
    int32_t position = 0;
    Kind kind = Kind::kName;
  };
  static constexpr size_t kSlotCount = 1 << 14;

  // Neighbouring positions take neighbouring slots: a loop's text never collides with itself
  // unless it spans more than half the slot count in bytes.
  static size_t SlotOf(int32_t position, Kind kind) {
    const auto key = static_cast<uint32_t>(position) * 2u + static_cast<uint32_t>(kind);
    return key & (kSlotCount - 1);
  }
  // The table's key for a name of that kind: the name itself, or the name with ":" for a label.
  // Byte by byte: names are short, and a library compare costs more than the loop.
  static bool KeyMatches(const std::string& key, Kind kind, std::string_view name) {
    const size_t length = name.size() + (kind == Kind::kLabel ? 1 : 0);
    if (key.size() != length) return false;
    if (kind == Kind::kLabel && key.back() != ':') return false;
    for (size_t i = 0; i < name.size(); ++i) {
      if (key[i] != name[i]) return false;
    }
    return true;
  }

  std::vector<Slot> slots_;  // kSlotCount once anything is remembered
};
