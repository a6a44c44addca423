// The sounds the widget chapter's widgets play that no widget's own assets write, synthesised
// and written as Ogg Vorbis under the data folder:
//   Parts/ssg/clothing 54.ogg, clothing 55.ogg  the item panel sliding in and out (a soft rustle
//                                               up, then down)
//   Parts/ssg/click.ogg                         an item picked on the panel
//   Parts/phone/receive.ogg                     a chat message arriving: two light notes
//   Parts/gauge/*.ogg                           the vibe button's and the meter's sounds (named
//                                               by the "dvs" and "otokogi" elements of
//                                               kuv/system/system.xml)
//   bgm/jingle03.ogg                            the medal's short fanfare
#pragma once

#include <filesystem>
#include <string>

#include "asset_drawing.h"
#include "ogg_vorbis_writer.h"
#include "system_sounds.h"

namespace widget_chapter_sounds {

inline std::vector<uint8_t> Ogg(const std::vector<float>& mono) {
  return EncodeOggVorbis(mono, 1, system_sounds::kRate, 0.4f);
}

inline bool WriteChapterSounds(const std::filesystem::path& dataFolder, std::string& error) {
  using system_sounds::Notes;
  using system_sounds::Sweep;
  const AssetFile ssg[] = {
      {"clothing 54.ogg", Ogg(Sweep(260.0, 620.0, 0.22, 0.2))},
      {"clothing 55.ogg", Ogg(Sweep(620.0, 260.0, 0.22, 0.2))},
      {"click.ogg", Ogg(Notes({1046.5}, 0.05, 0.3))},
  };
  const AssetFile phone[] = {{"receive.ogg", Ogg(Notes({1318.5, 1760.0}, 0.06, 0.25))}};
  const AssetFile gauge[] = {
      {"on.ogg", Ogg(Notes({784.0, 1046.5, 1318.5}, 0.05, 0.3))},
      {"off.ogg", Ogg(Notes({659.3, 523.3}, 0.06, 0.3))},
      {"enable.ogg", Ogg(Sweep(440.0, 1200.0, 0.3, 0.25))},
      {"disable.ogg", Ogg(Sweep(1000.0, 400.0, 0.3, 0.25))},
      {"over.ogg", Ogg(Notes({1568.0}, 0.04, 0.2))},
      {"click.ogg", Ogg(Notes({1046.5, 1568.0}, 0.05, 0.3))},
      {"up.ogg", Ogg(Notes({523.3, 659.3, 784.0, 1046.5}, 0.07, 0.3))},
      {"down.ogg", Ogg(Notes({784.0, 622.3, 523.3}, 0.08, 0.3))},
  };
  const AssetFile jingle[] = {
      {"jingle03.ogg", Ogg(Notes({784.0, 988.0, 1174.7, 1568.0, 1174.7, 1568.0}, 0.12, 0.3))}};
  return WriteAssetFiles(dataFolder / "Parts" / "ssg", ssg, error) &&
         WriteAssetFiles(dataFolder / "Parts" / "phone", phone, error) &&
         WriteAssetFiles(dataFolder / "Parts" / "gauge", gauge, error) &&
         WriteAssetFiles(dataFolder / "bgm", jingle, error);
}

}  // namespace widget_chapter_sounds
