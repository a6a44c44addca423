/*
 * Hands out entries of a name-to-symbol map and notes which ones may since have been written. The
 * mutable lookups pass through HandOut, which adds the entry's address to the note while noting is
 * on; the const Find bypasses it, since its caller cannot write.
 */
#include "settings/save/script_symbol_table.h"

#include <string>

ScriptSymbol& ScriptSymbolTable::LookUp(const std::string& name) {
  return HandOut(*entries_.try_emplace(name).first).second;
}

ScriptSymbolTable::Entry& ScriptSymbolTable::LookUpEntry(const std::string& name) {
  return HandOut(*entries_.try_emplace(name).first);
}

ScriptSymbolTable::Entry* ScriptSymbolTable::FindEntry(const std::string& name) {
  auto found = entries_.find(name);
  return found == entries_.end() ? nullptr : &HandOut(*found);
}

ScriptSymbol* ScriptSymbolTable::Find(const std::string& name) {
  auto found = entries_.find(name);
  return found == entries_.end() ? nullptr : &HandOut(*found).second;
}

const ScriptSymbol* ScriptSymbolTable::Find(const std::string& name) const {
  auto found = entries_.find(name);
  return found == entries_.end() ? nullptr : &found->second;
}

void ScriptSymbolTable::SetNumber(const std::string& name, double value) {
  LookUp(name).value = value;
}

void ScriptSymbolTable::SetText(const std::string& name, const std::string& text) {
  LookUp(name).strValue = text;
}

bool ScriptSymbolTable::Insert(const std::string& name, const ScriptSymbol& symbol) {
  // A taken name keeps its symbol, so there is nothing to note in that case.
  const auto [at, added] = entries_.try_emplace(name, symbol);
  if (added) HandOut(*at);
  return added;
}

void ScriptSymbolTable::Clear() {
  entries_.clear();
  // The noted pointers lead to entries just destroyed, so the note must go too.
  note_.Stop();
  Renew();
}

void ScriptSymbolTable::StartNoting() {
  Renew();
  note_.entries.clear();
  note_.whole = true;
}
