// One sprite motion played once at a position, then gone.
#pragma once

#include <cstdint>

#include "base/task.h"

class CSprite;

inline constexpr int32_t kNormalEffectKind = 20;

class CNormalEffect : public Task {
 public:
  // Its creator fills the fields.
  explicit CNormalEffect(float priority);
  ~CNormalEffect() override;
  // Waits while a system screen is open; a profile sprite's effect goes once its motion has
  // played past the last frame, or at once when it has no motion to play.
  void Update() override;
  void Draw() override;

  CSprite* sprite = nullptr;
  bool ownsSprite = false;  // the sprite is deleted with the effect
  int32_t tick = 0;
  float x = 0.0f;
  float y = 0.0f;
  float scaleX = 1.0f;
  float scaleY = 1.0f;
  float alpha = 1.0f;
  int32_t motion = 0;
};
