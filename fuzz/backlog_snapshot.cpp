// Arbitrary bytes as the two halves of a backlog snapshot: a 4-byte little-endian length of the
// game-state block, that block, and the script-data block as the rest. A snapshot that is taken
// must give one whole record and script data that write back.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "adv/state/snapshot_expand.h"
#include "base/log.h"
#include "settings/save/game_save_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  g_pendingLogText.clear();
  if (size < 4) return 0;
  const size_t recordSize = static_cast<size_t>(data[0]) | static_cast<size_t>(data[1]) << 8 |
                            static_cast<size_t>(data[2]) << 16 | static_cast<size_t>(data[3]) << 24;
  if (recordSize > size - 4) return 0;
  std::vector<uint8_t> record(data + 4, data + 4 + recordSize);
  std::vector<uint8_t> script(data + 4 + recordSize, data + size);
  BacklogSnapshot snapshot{record.empty() ? nullptr : record.data(),
                           static_cast<int32_t>(record.size()),
                           script.empty() ? nullptr : script.data(),
                           static_cast<int32_t>(script.size())};
  std::vector<uint8_t> expanded;
  ScriptSaveData scriptData;
  if (ExpandBacklogSnapshot(snapshot, expanded, scriptData)) {
    if (expanded.size() != kGameSaveRecordSize) std::abort();
    if (BuildScriptSaveDataText(scriptData).empty()) std::abort();
  }
  return 0;
}
