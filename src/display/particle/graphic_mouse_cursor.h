// A sprite drawn where the mouse points, in place of the system's pointer.
#pragma once

#include <cstdint>
#include <string>

#include "base/task.h"
#include "display/sprite.h"

inline constexpr int32_t kGraphicMouseCursorKind = 59;
inline constexpr float kGraphicMouseCursorPriority = 3195.0f;

class CAdvGraphicMouseCursor : public Task {
 public:
  // Loads the sprite from the data folder; the offset moves it from the pointer's position.
  CAdvGraphicMouseCursor(const std::string& fileName, float offsetX, float offsetY);
  void Update() override;
  void Draw() override;

  float mouseX = 0.0f;
  float mouseY = 0.0f;
  float offsetX = 0.0f;
  float offsetY = 0.0f;
  CSprite sprite;
};
