// What the adventure XML tables hold: voice volume rules, text replacements, name plates with
// the message window's name layout, the choice layout and the chapter display.
#pragma once

#include <cstdint>
#include <string>

#include "adv/tables/text_pattern.h"

inline constexpr int kVoiceVolumeRuleCount = 30;
inline constexpr int kGaijiCount = 20;

// Rule i belongs to character voice i: a voice file whose name the keyword is found in plays at
// the rule's volume.
struct VoiceVolumeRule {
  TextPattern keyword;  // lower-cased when read; empty matches nothing
  float volume = 0.0f;  // percent
};

struct ReplaceRule {
  std::string target;
  std::string replacement;
};

// Colours are kit colour values.
struct PlateColours {
  uint32_t colour = 0;
  uint32_t edgeColour = 0;
  uint32_t shadowColour = 0;
  uint8_t edge = 1;
  uint8_t shadow = 1;
};

struct NamePlateEntry {
  std::string name;
  std::string plateFile;  // resolved; empty when the entry has none
  PlateColours colours;
  std::string face;  // resolved; empty when the entry has none
  int32_t faceX = 0;
  int32_t faceY = 0;
  std::string logName;  // the name the backlog shows; empty: the speaker name
};

// The name box of the message window as the name-plate table lays it out; the window takes it
// over when it is built or rebuilt.
struct NameLayout {
  int32_t boxX = 0;
  int32_t boxY = 0;
  std::string defaultPlate;  // resolved; empty: the window keeps its own
  int32_t textX = 0;
  int32_t textY = 0;
  std::string fontFile;  // with the data folder; empty: the window keeps its own
  int32_t align = -1;    // 0 centre, 1 left, 2 right; -1 leaves the window's alignment
  std::string fontName;
};

struct ChoiceLayout {
  std::string baseImage;
  std::string barImage;
  std::string barOverImage;
  int32_t baseX = 0;
  int32_t baseY = 0;
  int32_t textX = 0;
  int32_t textY = 0;
  int32_t textSize = 0;
  uint32_t textColour = 0;  // 0x00BBGGRR, as read
  int32_t topX = 0;
  int32_t topY = 0;
  int32_t stepX = 0;
  int32_t stepY = 0;
};

struct ChapterSettings {
  std::string image;
  int32_t x = 0;
  int32_t y = 0;
  int32_t textX = 0;
  int32_t textY = 0;
  int32_t textSize = 0;
  uint32_t textColour = 0;  // kit colour
  uint8_t sceneDisplay = 0;
};
