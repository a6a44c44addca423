#include "settings/save/script_symbol_table.h"

#include <string>

ScriptSymbol& ScriptSymbolTable::LookUp(const std::string& name) {
  return entries_.try_emplace(name).first->second;
}

ScriptSymbolTable::Entry& ScriptSymbolTable::LookUpEntry(const std::string& name) {
  return *entries_.try_emplace(name).first;
}

ScriptSymbolTable::Entry* ScriptSymbolTable::FindEntry(const std::string& name) {
  auto found = entries_.find(name);
  return found == entries_.end() ? nullptr : &*found;
}

ScriptSymbol* ScriptSymbolTable::Find(const std::string& name) {
  auto found = entries_.find(name);
  return found == entries_.end() ? nullptr : &found->second;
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
  return entries_.try_emplace(name, symbol).second;
}

void ScriptSymbolTable::Clear() {
  entries_.clear();
  Renew();
}
