// The plate pictures of the sample story's speakers who have one: the name box's shape with the
// speaker's name written in it in their colour, written into <data folder>/kuv/nameplate.
#pragma once

#include <filesystem>
#include <string>

#include "asset_drawing.h"
#include "kit/graph.h"
#include "night_scene.h"
#include "story_speakers.h"
#include "story_window.h"

namespace name_plates {

inline int DrawPlate(const story_speakers::Speaker& speaker) {
  namespace sw = story_window;
  const unsigned colour = GetColor(speaker.red, speaker.green, speaker.blue);
  const int screen = BeginImage(sw::kNameBoxWidth, sw::kNameBoxHeight);
  RoundBox(0, 0, sw::kNameBoxWidth, sw::kNameBoxHeight, 14, colour);
  RoundBox(3, 3, sw::kNameBoxWidth - 3, sw::kNameBoxHeight - 3, 11, sw::kPanel);
  CentredText(0, sw::kNameBoxWidth, sw::kNameTextY, speaker.name, sw::kNameSize, colour, true,
              night_scene::kNight);
  return screen;
}

inline bool WriteNamePlates(const std::filesystem::path& dataFolder, std::string& error) {
  const int previousScreen = GetDrawScreen();
  bool ok = true;
  for (const story_speakers::Speaker& speaker : story_speakers::kSpeakers) {
    if (speaker.plate == nullptr) continue;
    ok = story_window::WriteImage(DrawPlate(speaker),
                                  dataFolder / "kuv" / "nameplate" / speaker.plate, error) &&
         ok;
  }
  SetDrawScreen(previousScreen);
  SetDrawBlendMode(kBlendNone, 255);
  return ok;
}

}  // namespace name_plates
