// A sparkle at the end of a life bar's fill while the value moves: the engine's small flash
// drifting up and right, shrinking and fading out over 25 frames.
#pragma once

#include <cstdint>

#include "base/task.h"

class CSprite;

inline constexpr int32_t kStarEffectKind = 20;
// The engine's small flash, beside the game's executable rather than in its data folder.
inline constexpr char kSmallFlashPicture[] = "kuv\\materials\\smallFlash1.png";

class CStarEffect : public Task {
 public:
  CStarEffect(float x, float y);
  ~CStarEffect() override;
  CStarEffect(const CStarEffect&) = delete;
  CStarEffect& operator=(const CStarEffect&) = delete;

  // Held still under a system screen.
  void Update() override;
  void Draw() override;

  int32_t motion = 0;
  int32_t frame = 0;
  float x;
  float y;
  float velocityX = 1.0f;
  float velocityY = -1.0f;
  float alpha = 1.0f;
  float scaleX = 1.0f;
  float scaleY = 1.0f;

 private:
  // The small flash, shared through the sprite cache; null without one.
  CSprite* sprite_ = nullptr;
};
