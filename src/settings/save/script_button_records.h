// The script's own button groups: items with their images, a clip area and two scroll bars.
#pragma once

#include <cstdint>
#include <map>

#include "settings/save/image_part_record.h"

struct ClipAreaRecord {
  uint8_t enable = 0;
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  bool operator==(const ClipAreaRecord&) const = default;
};

struct ScriptSliderRecord {
  uint8_t enable = 0;
  ImagePartRecord base;
  ImagePartRecord bar;
  ImagePartRecord barOver;
  ClipAreaRecord area;
  bool operator==(const ScriptSliderRecord&) const = default;
};

// The saved fields of one button.
struct ScriptButtonItem {
  int32_t id = 0;
  uint8_t fixed = 0;  // does not scroll
  uint8_t off = 0;    // shown but cannot be pressed
  ImagePartRecord base;
  ImagePartRecord over;
  ImagePartRecord active;
  ImagePartRecord disable;
  ImagePartRecord text;
  ImagePartRecord desc;
  ImagePartRecord descTitle;
  ImagePartRecord descBackground;
  ImagePartRecord option;
  ImagePartRecord mark;
  bool operator==(const ScriptButtonItem&) const = default;
};

struct ScriptButtonGroup {
  std::map<int32_t, ScriptButtonItem> item;  // by item number, ascending
  ClipAreaRecord clipArea;
  ScriptSliderRecord verticalSlider;
  ScriptSliderRecord horizonalSlider;  // spelled as the save files spell it
  bool operator==(const ScriptButtonGroup&) const = default;
};
