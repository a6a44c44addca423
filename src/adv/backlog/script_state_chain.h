// The script data as the backlog keeps it for each line, at a cost in proportion to what changed
// between lines rather than to the size of the symbol table. The chain holds one copy of the
// symbol table as it stood at the newest state (the mirror); every older state keeps only the
// symbols that differ from the state after it, as they were. A state is rebuilt by undoing those
// differences on a copy of the mirror, newest first. Lines share a state while the script data
// stays the same; a state goes with the last line that holds it, and the states after it are
// held only through the ones before, so the oldest go first.
//
// Between two lines the chain looks only at the symbols the table handed out (the table's note),
// and compares everything but the symbols whole, which is small.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "settings/save/script_save_data.h"

// A symbol as a state had it: absent when the state had no entry of that name.
struct SymbolChange {
  std::string name;
  std::optional<ScriptSymbol> symbol;
};

class ScriptStateChain;

// One state of the script data in a chain.
class KeptScriptState {
 public:
  KeptScriptState() = default;
  KeptScriptState(const KeptScriptState&) = delete;
  KeptScriptState& operator=(const KeptScriptState&) = delete;
  // Lets go of the states after it one at a time, not by recursion.
  ~KeptScriptState();

  // The state's text as one LZ4 block, made the first time it is asked for and kept from then
  // on. Null with size 0 when it cannot be made (logged): the chain is gone, or the state was
  // cut off from it before its block was made.
  uint8_t* data() const;
  std::size_t size() const;
  // What the state keeps of its own, in bytes.
  std::size_t KeptBytes() const;

 private:
  friend class ScriptStateChain;
  struct Head;

  bool MakeBlock() const;
  // The states from `state` to `newest`, whose symbols the mirror holds; empty when the chain no
  // longer leads from `state` to `newest`.
  template <typename State>
  static std::vector<State*> PathToNewest(State* state, const KeptScriptState* newest);

  std::weak_ptr<Head> head_;
  std::shared_ptr<const ScriptSaveData> rest_;  // everything but the symbols, shared while equal
  std::vector<SymbolChange> undo_;              // this state's symbols where the next state differs
  std::shared_ptr<KeptScriptState> next_;
  bool cut_ = false;
  mutable std::vector<uint8_t> block_;
  mutable bool blockMade_ = false;
};

using SharedScriptState = std::shared_ptr<KeptScriptState>;

class ScriptStateChain {
 public:
  // The state of `data` kept: the newest state again when nothing changed since it was taken,
  // else a new one after it. Starts the table's note for the next call (the table gets a new
  // generation). `addedBytes` is what the new state adds. Null only without memory to spare.
  SharedScriptState Take(ScriptSaveData& data, std::size_t& addedBytes);
  // Turns the chain back to `state`, which becomes the newest: the states after it are cut off.
  // A state not of this chain starts the chain anew.
  void RollBackTo(const SharedScriptState& state);
  // Lets go of the chain; the next Take starts a new one.
  void Forget();
  // The bytes the mirror takes.
  std::size_t MirrorBytes() const;

 private:
  std::shared_ptr<KeptScriptState::Head> head_;
  std::vector<const ScriptSymbolTable::Entry*> touched_;  // work list, kept for its room
};

// The same symbol as its written text would show it: the number compared bit for bit, so that
// 0 and -0 differ.
bool SameSymbol(const ScriptSymbol& a, const ScriptSymbol& b);
// Everything of the script data but the symbol table equal.
bool SameOutsideSymbols(const ScriptSaveData& a, const ScriptSaveData& b);
