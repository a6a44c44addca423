// The VARIABLE window's rows: the script variables, labels left out, kept in the table's own order
// until the table is replaced, emptied or grows; of those, the ones whose number is not 0 are
// picked again each frame, as a number changes at any statement with nothing to tell of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "settings/save/script_symbol_table.h"

class DebugVariableRows {
 public:
  using Entry = ScriptSymbolTable::Entry;

  // The rows to show of `table` (none for null), in the table's order; they hold until the next
  // call or a change of the table.
  const std::vector<const Entry*>& Rows(const ScriptSymbolTable* table);

 private:
  const ScriptSymbolTable* table_ = nullptr;
  uint64_t generation_ = 0;
  size_t size_ = 0;
  std::vector<const Entry*> variables_;  // every entry but the labels
  std::vector<const Entry*> rows_;       // those of them whose number is not 0
};
