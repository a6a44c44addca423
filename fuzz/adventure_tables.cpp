// Arbitrary bytes as each of the adventure XML tables (voice, replace, gaiji, name plates,
// select, chapter) read into one host, and the texts expanded with the rules read.
#include <cstddef>
#include <cstdint>

#include "adv/adv_script.h"
#include "base/files/xml_load.h"
#include "base/log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static CAdvScript* host = new CAdvScript();
  TiXmlDocument document;
  if (ParseXmlText(document, reinterpret_cast<const char*>(data), size, "fuzz.xml")) {
    host->replaceRules.clear();
    host->ReadVoiceTable(document);
    host->ReadReplaceTable(document, "fuzz.xml");
    host->ReadGaijiTable(document, "fuzz.xml");
    host->ReadNamePlateTable(document);
    host->ReadSelectTable(document);
    host->ReadChapterTable(document);
    for (const VoiceVolumeRule& rule : host->voiceVolumeRules) rule.keyword.Search("v_ai_0001");
    for (const NamePlateEntry& plate : host->namePlates) host->ExpandText(plate.name);
  }
  g_pendingLogText.clear();
  return 0;
}
