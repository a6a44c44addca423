// One line of comment text that crosses the screen from its right edge to the left.
#pragma once

#include <cstdint>
#include <string>

#include "base/task.h"
#include "display/text/text.h"

inline constexpr int32_t kNikoNikoTextKind = 46;
inline constexpr float kNikoNikoTextPriority = 3195.0f;

class CNikoNikoText : public Task {
 public:
  // Starts just off the right edge at a random height, in a random size of 32 to 63.
  explicit CNikoNikoText(const std::string& line);
  // Moves 8 dots left; goes once it is two of its widths past the left edge.
  void Update() override;
  void Draw() override;

  CText text;
  int32_t frame = 0;
  float x = 0.0f;
  float y = 0.0f;
  float velocityX = -8.0f;
  float velocityY = 0.0f;
  int32_t textWidth = 0;
};
