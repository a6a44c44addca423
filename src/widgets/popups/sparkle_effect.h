// What the two small sparkle tasks share: one sprite played at a drifting position with its own
// alpha, rotation and scale. Their makers set every field; each kind fades in its own way.
#pragma once

#include <cstdint>
#include <string>

#include "base/task.h"
#include "widgets/popups/shared_sprite.h"

class CSprite;

// The engine's small flash, which the sparkles play unless their maker names another picture.
inline constexpr char kSmallFlashSprite[] = "kuv\\materials\\smallFlash1.png";

class CSparkleEffect : public Task {
 public:
  // Holds a reference to the named sprite (relative to the game folder unless
  // prefixDataFolder) for as long as the sparkle lives; drawn centred on its position.
  CSparkleEffect(float priority, const std::string& spriteName, bool prefixDataFolder);
  CSparkleEffect(const CSparkleEffect&) = delete;
  CSparkleEffect& operator=(const CSparkleEffect&) = delete;

  CSprite* sprite = nullptr;
  int32_t frameCount = 0;
  float x = 0.0f;
  float y = 0.0f;
  float vx = 0.0f;
  float vy = 0.0f;
  int32_t motion = 0;
  float alpha = 1.0f;
  float rotation = 0.0f;
  float scaleX = 1.0f;
  float scaleY = 1.0f;

 protected:
  // Waits while a system screen is open.
  static bool Frozen();
  void DrawWithBlend(int32_t blendKind);

 private:
  SharedSprite shared_;
};
