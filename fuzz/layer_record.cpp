// Arbitrary bytes as a layer's save record (zero beyond the input): the layer is made from the
// record's file name and restored from it, written back, and deleted. No file is served, so
// every picture, mask and counter it names fails to load as a missing file would.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "adv/layers/adv_layer.h"
#include "base/log.h"
#include "base/task.h"
#include "display/curve_table.h"
#include "memory_file_source.h"
#include "settings/save/game_save_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool started = [] {
    StartTaskSystem();
    CreateCurveTable();
    return true;
  }();
  (void)started;
  ServeFuzzInput("fuzz.none", data, 0);
  g_pendingLogText.clear();

  AdvLayerSaveRecord record{};
  if (size > 0) std::memcpy(&record, data, size < sizeof record ? size : sizeof record);
  const std::string file(record.fileName, strnlen(record.fileName, sizeof record.fileName));
  CAdvLayer* layer = new CAdvLayer(record.loop != 0, record.rightHalfAlpha != 0, 0, file);
  if (!layer) std::abort();
  layer->LoadFromRecord(record);
  // A pivot still to be computed is computed from the picture.
  if (layer->sprite && record.pivotX == kPivotPending && record.pivotY == kPivotPending) {
    std::abort();
  }
  AdvLayerSaveRecord written{};
  layer->SaveToRecord(written);
  if (layer->pasteCount > kLayerPasteCount) std::abort();
  if (written.fileName[sizeof written.fileName - 1] != 0) std::abort();
  delete layer;
  FlushDeletedTasks();
  FlushDeletedTasks();
  return 0;
}
