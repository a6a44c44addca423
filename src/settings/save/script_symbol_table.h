// The script language's one name space: keywords, variables, array elements, labels and the
// interpreter's return records, all saved with a slot.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "base/generation_stamped.h"

// The token code of a plain variable.
inline constexpr int32_t kScriptSymbolVariable = 257;

struct ScriptSymbol {
  int32_t type = 0;
  int32_t sym = kScriptSymbolVariable;  // token code
  double value = 0.0;
  std::string strValue;
  bool operator==(const ScriptSymbol&) const = default;
};

// Names are upper-cased by the callers; the table compares them as exact byte strings.
// Entries stay where they are while the table grows; emptying or replacing the table (a loaded
// game) gives it a new generation, so that whoever keeps pointers to entries can tell they may
// be gone.
class ScriptSymbolTable
    : public GenerationStamped<std::unordered_map<std::string, ScriptSymbol>> {
 public:
  using Map = std::unordered_map<std::string, ScriptSymbol>;
  using Entry = Map::value_type;

  ScriptSymbolTable() = default;

  // The entry of that name, made new (a plain variable of value 0) when there is none.
  ScriptSymbol& LookUp(const std::string& name);
  Entry& LookUpEntry(const std::string& name);
  // Null when there is no entry of that name.
  ScriptSymbol* Find(const std::string& name);
  const ScriptSymbol* Find(const std::string& name) const;
  Entry* FindEntry(const std::string& name);
  // Set the number or the text of the entry, making it first when needed.
  void SetNumber(const std::string& name, double value);
  void SetText(const std::string& name, const std::string& text);
  // Adds the entry unless the name is taken (the existing one stays). True when added.
  bool Insert(const std::string& name, const ScriptSymbol& symbol);
  void Clear();

  std::size_t Size() const { return entries_.size(); }
  bool Empty() const { return entries_.empty(); }
  Map::const_iterator begin() const { return entries_.begin(); }
  Map::const_iterator end() const { return entries_.end(); }
  Map::iterator begin() { return entries_.begin(); }
  Map::iterator end() { return entries_.end(); }

  // Generation() changes whenever entries may have gone: on Clear and when the table is
  // assigned or moved from.

  bool operator==(const ScriptSymbolTable& other) const { return entries_ == other.entries_; }
};
