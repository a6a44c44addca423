// What the backlog keeps of the game as it stood before each line, for the backlog jump. Lines
// follow each other with nearly the same game state, so a line does not keep a whole record: a
// whole record (the key, one LZ4 block) is shared by a run of lines, each of which keeps only
// the runs of bytes where its record differs from the key's; a new key starts once the lines on
// a key keep as many bytes of changes as the key itself. The script data is a state in a chain
// of states (adv/backlog/script_state_chain.h), shared with the line before while the script
// data stays the same, and costing what changed when it does not; its text is written out only
// for a line that is jumped back to.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "adv/backlog/backlog_snapshot.h"
#include "adv/backlog/script_state_chain.h"
#include "settings/save/script_save_data.h"

using SharedBlock = std::shared_ptr<std::vector<uint8_t>>;

struct KeptSnapshot {
  SharedBlock key;               // a whole record as one LZ4 block
  std::vector<uint8_t> changes;  // the runs where this record differs from the key's
  SharedScriptState script;      // the script data, its text made when the line is jumped to
  // Both halves there: the line can be jumped back to.
  bool Complete() const { return key && !key->empty() && script; }
};

class BacklogSnapshotKeeper {
 public:
  // The record (a whole game-state record) and the script data as a line keeps them. A half
  // that cannot be kept (logged) leaves the snapshot incomplete, and the line has no jump. The
  // sizes the line adds are written to the game data's snapshot-size fields. The symbol table
  // is noted from here to the next line (see ScriptSymbolTable::StartNoting).
  KeptSnapshot Take(const uint8_t* record, ScriptSaveData& scriptData);
  // The lines after the one that keeps `script` are gone (a jump back): the script half goes
  // on from that line's state.
  void RollBackTo(const SharedScriptState& script);
  // Lets go of the key and the script states; the next line starts anew.
  void Forget();
  // The bytes the keeper holds beside what the lines hold.
  std::size_t OwnBytes() const { return scripts_.MirrorBytes(); }

 private:
  bool MakeKey(const uint8_t* record);

  SharedBlock key_;
  std::vector<uint8_t> keyRecord_;  // the key's record, expanded
  std::size_t changesSinceKey_ = 0;  // the bytes of changes the lines on the key keep
  ScriptStateChain scripts_;
};

// The whole record of a snapshot: the key expanded, the line's changes laid over it. False
// (logged) when the key does not expand to a whole record or a change does not fit it.
bool ExpandKeptRecord(const KeptSnapshot& snapshot, std::vector<uint8_t>& record);
// The snapshot as the jump loads it: the whole record compressed into `record` (one LZ4 block),
// the script state's block (made now if not yet). False (logged) when either cannot be made.
bool ViewKeptSnapshot(const KeptSnapshot& snapshot, std::vector<uint8_t>& record,
                      BacklogSnapshot& view);
