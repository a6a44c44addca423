// One image with its placement, as the script's buttons, faces and sliders keep it.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

struct ImagePartRecord {
  uint8_t enable = 0;
  uint8_t loop = 0;
  std::string filename;
  std::string text;
  int32_t x = 0;
  int32_t y = 0;
  int32_t mode = 0;
  float color[4] = {1.0f, 1.0f, 1.0f, 1.0f};  // red, green, blue, alpha
  float sx = 1.0f;
  float sy = 1.0f;
  float angle = 0.0f;
  float delay = 0.0f;
  std::string animationName;
  std::string skinName;

  // Takes the source's values; the source keeps its numbers and is left with empty texts.
  void MoveFrom(ImagePartRecord& source) {
    if (&source == this) return;
    *this = std::move(source);
    source.filename.clear();
    source.text.clear();
    source.animationName.clear();
    source.skinName.clear();
  }

  bool operator==(const ImagePartRecord&) const = default;
};
