/*
 * Rebuilds the full game record and the script data from the two halves a backlog line keeps, and
 * stops at the first half that fails.
 */
#include "adv/state/snapshot_expand.h"

#include <lz4.h>

#include "base/log.h"
#include "settings/save/game_save_record.h"

bool ExpandBacklogSnapshot(const BacklogSnapshot& snapshot, std::vector<uint8_t>& record,
                           ScriptSaveData& script) {
  if (!snapshot.gameState || snapshot.gameStateSize <= 0 || !snapshot.scriptData ||
      snapshot.scriptDataSize <= 0) {
    LogError("セーブデータの展開に失敗しました: the backlog line keeps no whole snapshot");
    return false;
  }
  record.assign(kGameSaveRecordSize, 0);
  // LZ4 writes straight into the buffer and takes its size as the limit, so the buffer must have
  // its full length beforehand.
  const int expanded = LZ4_decompress_safe(reinterpret_cast<const char*>(snapshot.gameState),
                                           reinterpret_cast<char*>(record.data()),
                                           snapshot.gameStateSize,
                                           static_cast<int>(kGameSaveRecordSize));
  // Broken data gives a negative count and a short record a smaller one; this one comparison
  // refuses both.
  if (expanded != static_cast<int>(kGameSaveRecordSize)) {
    LogError("セーブデータの展開に失敗しました: the game state expands to %d bytes, not %zu",
             expanded, kGameSaveRecordSize);
    return false;
  }
  if (!ExpandScriptSaveData(snapshot.scriptData, static_cast<size_t>(snapshot.scriptDataSize),
                            script)) {
    LogError("セーブデータの展開に失敗しました: the script data of the snapshot does not read");
    return false;
  }
  return true;
}
