// Arbitrary bytes as the dialog's XML files: parsed once and read as the sound file, as the
// dialog settings file (every element name of the dialog kinds, and one no kind has), and as the
// language file, whose texts are then looked up.
#include "system/dialog/dialog_files.h"

#include <tinyxml.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/files/xml_load.h"
#include "base/float_to_int.h"
#include "base/log.h"
#include "system/dialog/dialog_kind.h"
#include "system/text/language_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TiXmlDocument document;
  if (!ParseXmlText(document, reinterpret_cast<const char*>(data), size, "fuzz")) {
    g_pendingLogText.clear();
    return 0;
  }
  DialogSoundFiles sounds;
  if (!ReadDialogSounds(document, &sounds)) {
    for (const std::string& name : sounds) {
      if (!name.empty()) std::abort();
    }
  }
  for (int32_t kind = -1; kind <= 27; ++kind) {
    DialogLayout layout;
    ReadDialogLayout(document, DialogKindOf(kind).element, "kuv\\dialog\\", &layout);
    // Every place is held within the drawing limit as it is read.
    for (int32_t v : {layout.x, layout.y, layout.yes.x, layout.yes.y, layout.no.x, layout.no.y,
                      layout.close.x, layout.close.y}) {
      if (v < -kDrawLimit || v > kDrawLimit) std::abort();
    }
  }
  DialogLayout other;
  ReadDialogLayout(document, "unknown", "", &other);

  LanguageTable table;
  table.Read(document);
  for (const char* id : {"save", "yes", "no", "dontask", "ok", "retry", "cancel", ""}) {
    for (int32_t language = -1; language <= 4; ++language) {
      const std::string& text = table.Label(id, language);
      if (language < 0 || language > 3) {
        if (!text.empty()) std::abort();
      }
    }
  }
  g_pendingLogText.clear();
  return 0;
}
