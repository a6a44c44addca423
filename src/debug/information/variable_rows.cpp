#include "debug/information/variable_rows.h"

const std::vector<const DebugVariableRows::Entry*>& DebugVariableRows::Rows(
    const ScriptSymbolTable* table) {
  // Entries stay where they are while the table grows; a new generation says they may be gone.
  if (table != table_ || !table || table->Generation() != generation_ || table->Size() != size_) {
    table_ = table;
    variables_.clear();
    if (table) {
      generation_ = table->Generation();
      size_ = table->Size();
      for (const Entry& entry : *table) {
        const std::string& name = entry.first;
        if (!name.empty() && name.back() == ':') continue;
        variables_.push_back(&entry);
      }
    }
  }
  rows_.clear();
  for (const Entry* entry : variables_) {
    if (entry->second.value != 0.0) rows_.push_back(entry);
  }
  return rows_;
}
