// The character test voices of the voice settings XML.
#include <tinyxml.h>

#include <cstdio>

#include "base/files/folders.h"
#include "base/files/xml_load.h"
#include "base/log.h"
#include "settings/default_settings.h"

void CDefaultSettings::LoadCharacterVoices() {
  std::string path = WithDataFolder(voiceFile);
  LogInfo("ボイス設定ファイル : %s", path.c_str());
  TiXmlDocument document;
  if (!LoadXmlDocument(document, path.c_str())) {
    LogError("ボイス設定ファイルの読み込みに失敗しました ");
    return;
  }
  TiXmlHandle characters =
      TiXmlHandle(&document).FirstChildElement("voice").FirstChildElement("charactervoice");
  for (int i = 0; i < kCharacterVoiceCount; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "voice%02d", i);
    // Only the test file is taken here; the other children serve the voice rules.
    const TiXmlElement* voice =
        characters.FirstChildElement(name).FirstChildElement("voice").ToElement();
    if (voice)
      characterVoices[i].testFile = ResolveDataPath(voice->Attribute("testfile"), voiceFolder);
  }
}
