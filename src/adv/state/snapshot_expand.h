// A backlog snapshot read back: both halves expanded and checked before anything of the running
// game changes, so that a damaged snapshot is refused whole.
#pragma once

#include <cstdint>
#include <vector>

#include "adv/backlog/backlog_snapshot.h"
#include "settings/save/script_save_data.h"

// The game-state half must expand to exactly one whole record and the script-data half to a
// readable script data text (read over `script`, which keeps what the text does not name).
// False, logged, with `record` and `script` not to be used, when either does not.
bool ExpandBacklogSnapshot(const BacklogSnapshot& snapshot, std::vector<uint8_t>& record,
                           ScriptSaveData& script);
