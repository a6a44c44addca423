// Arbitrary bytes as the extras screens' files: parsed once and read as the gallery file, the
// scene file, the system file's medal layout, the music room's file and the extra menu's file. A
// file without the element leaves the layout at its defaults.
#include <tinyxml.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "base/files/xml_load.h"
#include "base/log.h"
#include "system/extras/bgm_mode_file.h"
#include "system/extras/extra_file.h"
#include "system/extras/extras_layouts.h"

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
