// Arbitrary bytes as the extras screens' files: parsed once and read as the gallery file, the
// scene file, the system file's medal layout, the music room's file and the extra menu's file. A
// file without the element leaves the layout at its defaults.
#include <tinyxml.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "base/files/xml_load.h"
#include "base/float_to_int.h"
#include "base/log.h"
#include "system/extras/bgm_mode_file.h"
#include "system/extras/extra_file.h"
#include "system/extras/extras_layouts.h"
#include "system/extras/thumbnail_select.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TiXmlDocument document;
  if (!ParseXmlText(document, reinterpret_cast<const char*>(data), size, "fuzz")) {
    g_pendingLogText.clear();
    return 0;
  }
  GalleryLayout gallery;
  if (!ReadGalleryLayout(document, "system\\gallery\\", &gallery)) {
    if (gallery.grid.present || gallery.thumbnailFolder != "thumbnail\\") std::abort();
  }
  SceneLayout scene;
  if (!ReadSceneLayout(document, "system\\scene\\", &scene)) {
    if (scene.grid.present || scene.next.present) std::abort();
  }
  MedalLayout medal;
  if (!ReadMedalLayout(document, &medal)) {
    if (medal.grid.present || medal.prev.present) std::abort();
  }
  // Every place is held within the drawing limit and every count to the grid's, so that a page
  // of steps cannot overflow.
  auto heldPlace = [](int32_t v) { return v >= -kDrawLimit && v <= kDrawLimit; };
  for (const ExtrasGridLayout* grid : {&gallery.grid, &scene.grid, &medal.grid}) {
    if (!grid->present) continue;
    for (int32_t v : {grid->x, grid->y, grid->stepX, grid->stepY}) {
      if (!heldPlace(v)) std::abort();
    }
    for (int32_t n : {grid->columns, grid->rows}) {
      if (n < 1 || n > CThumbnailSelect::kMaxCellsPerAxis) std::abort();
    }
  }
  for (const ExtrasPageButton* button :
       {&gallery.next, &gallery.prev, &scene.next, &scene.prev, &medal.next, &medal.prev}) {
    if (!heldPlace(button->x) || !heldPlace(button->y)) std::abort();
  }
  for (int32_t v : {gallery.achievementX, gallery.achievementY, gallery.achievementWidth,
                    gallery.achievementSkip}) {
    if (!heldPlace(v)) std::abort();
  }
  BgmModeFile bgm;
  if (ReadBgmModeFile(document, "kuv\\bgm\\", &bgm)) {
    if (bgm.entries.size() > kMaxBgmEntries) std::abort();
  } else if (!bgm.entries.empty() || !bgm.defaultCover.empty()) {
    std::abort();
  }
  ExtraFile extra;
  ReadExtraFile(document, "kuv\\config\\", &extra);
  for (int32_t side : {extra.thumbnailWidth, extra.thumbnailHeight}) {
    if (side < 1 || side > kMaxExtraThumbnailSide) std::abort();
  }
  g_pendingLogText.clear();
  return 0;
}
