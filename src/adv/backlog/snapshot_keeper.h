// What the backlog keeps of the game as it stood before each line, for the backlog jump. Lines
// follow each other with nearly the same game state, so a line does not keep a whole record: a
// whole record (the key, one LZ4 block) is shared by a run of lines, each of which keeps only
// the runs of bytes where its record differs from the key's; a new key starts once the lines on
// a key keep as many bytes of changes as the key itself. The script data text is one LZ4 block,
// shared with the line before while the script data stays the same: the data is compared with
// a copy of what the last block was made from, and written out and compressed only when it
// changed, so a line costs no formatting of the whole symbol table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "adv/backlog/backlog_snapshot.h"
#include "settings/save/script_save_data.h"

using SharedBlock = std::shared_ptr<std::vector<uint8_t>>;

struct KeptSnapshot {
  SharedBlock key;               // a whole record as one LZ4 block
  std::vector<uint8_t> changes;  // the runs where this record differs from the key's
  SharedBlock script;            // the script data text as one LZ4 block
  // Both halves there: the line can be jumped back to.
  bool Complete() const { return key && !key->empty() && script && !script->empty(); }
};

class BacklogSnapshotKeeper {
 public:
  // The record (a whole game-state record) and the script data text as a line keeps them. A
  // half that cannot be kept (logged) leaves the snapshot incomplete, and the line has no jump.
  // The sizes the line adds are written to the game data's snapshot-size fields.
  KeptSnapshot Take(const uint8_t* record, const ScriptSaveData& scriptData);
  // Lets go of the key and the last script text; the next line starts a new key.
  void Forget();

 private:
  bool MakeKey(const uint8_t* record);

  SharedBlock key_;
  std::vector<uint8_t> keyRecord_;  // the key's record, expanded
  std::size_t changesSinceKey_ = 0;  // the bytes of changes the lines on the key keep
  SharedBlock script_;
  ScriptSaveData scriptData_;  // what script_ was made from
};

// The same script data, as the text and so the jump would restore it: equal, and every number
// of the symbol table with the same sign (0 and -0 compare equal but are written apart).
bool SameScriptData(const ScriptSaveData& a, const ScriptSaveData& b);

// The whole record of a snapshot: the key expanded, the line's changes laid over it. False
// (logged) when the key does not expand to a whole record or a change does not fit it.
bool ExpandKeptRecord(const KeptSnapshot& snapshot, std::vector<uint8_t>& record);
// The snapshot as the jump loads it: the whole record compressed into `record` (one LZ4 block),
// the script block as kept. False (logged) when the record cannot be rebuilt.
bool ViewKeptSnapshot(const KeptSnapshot& snapshot, std::vector<uint8_t>& record,
                      BacklogSnapshot& view);
