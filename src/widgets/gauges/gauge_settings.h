// What the vibe button and the otokogi meter read of their element of the adventure system file
// ("dvs" or "otokogi"): their pictures and place, their sounds and the two choice buttons.
#pragma once

#include <array>
#include <cstdint>
#include <string>

class CSystemSound;

struct GaugeChoiceSetting {
  std::string over;    // "on"
  std::string normal;  // "off"
  int32_t x = 0;
  int32_t y = 0;
};

struct GaugeSettings {
  std::string baseFile;   // base: file
  std::string gaugeFile;  // gauge: file, x, y
  int32_t gaugeX = 0;
  int32_t gaugeY = 0;
  // sound: on, off, enable, disable, over, click, up, down
  std::string onSound, offSound, enableSound, disableSound, overSound, clickSound, upSound,
      downSound;
  std::array<GaugeChoiceSetting, 2> choices;  // button01, button02
};

// The adventure system file: the data folder's copy named by the engine configuration.
std::string AdvSystemFilePath();
// The element's settings; a missing attribute is empty or 0. A file that cannot be read gives
// the defaults, logged.
GaugeSettings ReadGaugeSettings(const char* elementName);

// A sound the element names, loaded when it names one; played once from the start.
void LoadGaugeSound(CSystemSound& sound, const std::string& name);
void PlayGaugeSound(CSystemSound& sound);
