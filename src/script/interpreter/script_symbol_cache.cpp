/*
 * Files a symbol entry under its position and kind, stamped with the table's generation.
 */
#include "script/interpreter/script_symbol_cache.h"

void ScriptSymbolCache::Remember(const ScriptSymbolTable& table, int32_t position, Kind kind,
                                 ScriptSymbolTable::Entry* entry) {
  if (slots_.empty()) slots_.resize(kSlotCount);
  // Replaces whatever the slot held before.
  slots_[SlotOf(position, kind)] = Slot{table.Generation(), entry, position, kind};
}
