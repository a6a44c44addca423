// The script language's one name space: keywords, variables, array elements, labels and the
// interpreter's return records, all saved with a slot.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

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
// be gone, and must look them up again.
class ScriptSymbolTable
    : public GenerationStamped<std::unordered_map<std::string, ScriptSymbol>> {
 public:
  using Map = std::unordered_map<std::string, ScriptSymbol>;
  using Entry = Map::value_type;
  // The most entries a note holds; past that it tells nothing (a long loop over an array).
  static constexpr std::size_t kMaxNoted = std::size_t{1} << 16;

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
  // Iterating for writing hands out every entry: the note stops.
  Map::iterator begin() {
    note_.Stop();
    return entries_.begin();
  }
  Map::iterator end() { return entries_.end(); }

  // Generation() changes whenever entries may have gone: on Clear and when the table is
  // assigned or moved from, and on StartNoting.

  // Noting what may be written: from StartNoting on, every entry handed out for writing
  // (LookUp, LookUpEntry, Find, FindEntry, SetNumber, SetText, Insert) is noted. StartNoting
  // gives the table a new generation, so pointers kept from before are looked up again, and
  // every entry written after the call is among the noted ones. This lets a watcher find what
  // changed in proportion to what the game touched, not to the size of the table.
  void StartNoting();
  // The entries handed out since StartNoting, an entry perhaps more than once. Null when the
  // note cannot tell: noting was never started, the table was iterated for writing, copied or
  // assigned since, or more than kMaxNoted entries were handed out.
  const std::vector<const Entry*>* Noted() const { return note_.whole ? &note_.entries : nullptr; }

  bool operator==(const ScriptSymbolTable& other) const { return entries_ == other.entries_; }

 private:
  // A copy notes nothing: its entries are not the ones noted; nor does a table moved to or from.
  struct Note {
    Note() = default;
    Note(const Note&) noexcept {}
    Note(Note&& other) noexcept { other.Stop(); }
    Note& operator=(const Note&) noexcept {
      Stop();
      return *this;
    }
    Note& operator=(Note&& other) noexcept {
      Stop();
      other.Stop();
      return *this;
    }
    ~Note() = default;
    void Stop() {
      whole = false;
      entries = std::vector<const Entry*>();
    }
    std::vector<const Entry*> entries;
    bool whole = false;
  };

  Entry& HandOut(Entry& entry) {
    if (note_.whole) {
      if (note_.entries.size() < kMaxNoted) {
        note_.entries.push_back(&entry);
      } else {
        note_.Stop();
      }
    }
    return entry;
  }

  Note note_;
};
