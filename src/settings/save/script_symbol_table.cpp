#include "settings/save/script_symbol_table.h"

#include <atomic>
#include <utility>

namespace {

uint64_t NewGeneration() {
  static std::atomic<uint64_t> last{0};
  return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

}  // namespace

ScriptSymbolTable::ScriptSymbolTable() : generation_(NewGeneration()) {}

ScriptSymbolTable::ScriptSymbolTable(const ScriptSymbolTable& other)
    : entries_(other.entries_), generation_(NewGeneration()) {}

// The entries move with their nodes, so pointers to them now point into this table: both
// tables start a new generation.
ScriptSymbolTable::ScriptSymbolTable(ScriptSymbolTable&& other) noexcept
    : entries_(std::move(other.entries_)), generation_(NewGeneration()) {
  other.entries_.clear();
  other.generation_ = NewGeneration();
}

ScriptSymbolTable& ScriptSymbolTable::operator=(const ScriptSymbolTable& other) {
  if (this != &other) {
    entries_ = other.entries_;
    generation_ = NewGeneration();
  }
  return *this;
}

ScriptSymbolTable& ScriptSymbolTable::operator=(ScriptSymbolTable&& other) noexcept {
  if (this != &other) {
    entries_ = std::move(other.entries_);
    other.entries_.clear();
    generation_ = NewGeneration();
    other.generation_ = NewGeneration();
  }
  return *this;
}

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
  generation_ = NewGeneration();
}
