/*
 * Joins the record's JSON text form to its LZ4 block form: saving builds the text and compresses
 * it, loading expands the block and parses the text over the record.
 */
#include "settings/save/script_save_data.h"

#include <string>

#include "base/log.h"
#include "settings/lz4_block.h"
#include "settings/save/game_data.h"

bool CompressScriptSaveData(const ScriptSaveData& data, std::vector<uint8_t>& block) {
  block.clear();
  const std::string text = BuildScriptSaveDataText(data);
  if (text.empty() || !CompressLz4Block(text, kScriptSaveDataLz4Bound, "script save data", block)) {
    LogError("セーブデータの圧縮に失敗しました");
    return false;
  }
  return true;
}

bool ExpandScriptSaveData(const uint8_t* block, std::size_t size, ScriptSaveData& data) {
  std::string text;
  if (!ExpandLz4Block(block, size, kScriptSaveDataLz4Bound, "script save data", text)) {
    LogError("セーブデータの展開に失敗しました");
    return false;
  }
  return ParseScriptSaveDataText(text.data(), text.size(), data);
}

bool LoadScriptSaveDataFromMemory(const uint8_t* block, int32_t size) {
  // The size is checked before the cast to size_t, where a negative size would become a huge
  // length.
  if (!g_gameData || size <= 0) {
    LogError("セーブデータの展開に失敗しました");
    return false;
  }
  return ExpandScriptSaveData(block, static_cast<std::size_t>(size), g_gameData->scriptSaveData);
}
