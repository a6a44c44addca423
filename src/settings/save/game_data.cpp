/*
 * Allocates, fills, resets and frees the block of game state that a save slot stores. The
 * constructor initialises the block before calling Reset, which writes through the block pointer
 * and sizes the thumbnail surface from the current source screen. MarkLayerSaveRecord reaches the
 * same block through the global instance and does nothing while that is null.
 */
#include "settings/save/game_data.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "base/files/path_utils.h"
#include "base/log.h"

CGameData* g_gameData = nullptr;

namespace {

constexpr std::align_val_t kRecordAlignment{16};

// The memory comes back uninitialised, so InitGameSaveRecord has to run before anything reads it.
// The destructor's delete must pass the same alignment as this new.
GameSaveRecord* AllocateRecord() {
  // A trivial record: the allocation itself starts its lifetime.
  return static_cast<GameSaveRecord*>(::operator new(sizeof(GameSaveRecord), kRecordAlignment));
}

}  // namespace

CGameData::CGameData(const std::string& saveExtension) {
  gameSaveRecord = AllocateRecord();
  InitGameSaveRecord(*gameSaveRecord);
  Reset();
  const std::string extension = saveExtension.empty() ? kDefaultSaveExtension : saveExtension;
  slotExtension = extension;
  slotExtensionDot = "." + extension;
  scriptExtension = extension + "2";
  scriptExtensionDot = "." + extension + "2";
}

CGameData::~CGameData() {
  ::operator delete(gameSaveRecord, kRecordAlignment);
}

void CGameData::Reset() {
  ResetGameSaveRecord(*gameSaveRecord);
  thumbnailScale = kThumbnailScale;
  thumbnailScreen.Release();
  int width = 0;
  int height = 0;
  // A failed size query falls back to 1 x 1, which still yields a surface. A 1280 x 720 source at
  // scale 8 gives 160 x 90.
  if (GetGraphSize(thumbnailSource, &width, &height) != 0 || width <= 0 || height <= 0) {
    width = 1;
    height = 1;
  }
  // A main screen smaller than the scale still gets a one-pixel thumbnail.
  thumbnailScreen.Create(std::max(1, width / thumbnailScale), std::max(1, height / thumbnailScale));
  thumbnailCaptured = 0;
}

void MarkLayerSaveRecord(int32_t layer, const std::string& fileName) {
  if (!g_gameData || layer < 0 || layer > 127) return;
  AdvLayerSaveRecord& record = g_gameData->gameSaveRecord->layers[layer];
  record.inUse = 1;
  const std::size_t length = Utf8FittingLength(fileName, sizeof record.fileName - 1);
  if (length < fileName.size()) {
    LogWarning("layer %d: the file name %s is cut to %zu bytes", layer, fileName.c_str(), length);
  }
  // Zeroing the whole field removes the tail of a longer earlier name and supplies the terminator.
  std::memset(record.fileName, 0, sizeof record.fileName);
  std::memcpy(record.fileName, fileName.data(), length);
  record.drawMode = 0;
  record.positionX = 0.0f;
  record.positionY = 0.0f;
}

double CGameData::GetVariableValue(const std::string& name) const {
  std::string key = name;
  // Upper-casing a copy makes "Flag" and "FLAG" reach the same symbol.
  StringToUpper(key);
  const ScriptSymbol* symbol = scriptSaveData.script.Variable.Find(key);
  return symbol ? symbol->value : 0.0;
}
