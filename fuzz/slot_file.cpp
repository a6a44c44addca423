// Arbitrary bytes as the game-state half of a save slot. A block that reads must be written and
// read back unchanged.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/log.h"
#include "settings/game_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static CGameData* reader = new CGameData;
  static CGameData* again = new CGameData;
  g_pendingLogText.clear();
  if (!reader->ReadSlotFileBytes(data, size)) return 0;
  if (reader->versionMismatch != 0) std::abort();
  const std::vector<uint8_t> file = reader->EncodeSlotFile();
  if (!again->ReadSlotFileBytes(file.data(), file.size()) ||
      std::memcmp(reader->gameSaveRecord, again->gameSaveRecord, kGameSaveRecordSize) != 0) {
    std::abort();
  }
  return 0;
}
