// One spark of the planner's burst: it flies outward from the burst's box, shrinking and fading
// over 100 updates, and goes when it has faded.
#pragma once

#include <cstdint>
#include <string>

#include "base/task.h"

class CSprite;

class CClickEffectSub2 : public Task {
 public:
  static constexpr int32_t kKind = 20;
  static constexpr float kPriority = 11000.0f;

  // The spark holds a reference to the named sprite of the main object's sprite cache while it
  // lives, so it may outlive the burst and the planner; without a cache it draws nothing.
  CClickEffectSub2(float x, float y, float velocityX, float velocityY,
                   const std::string& spriteName);
  ~CClickEffectSub2() override;
  CClickEffectSub2(const CClickEffectSub2&) = delete;
  CClickEffectSub2& operator=(const CClickEffectSub2&) = delete;

  void Update() override;
  void Draw() override;

  int32_t age = 0;  // also the sprite frame
  float x = 0.0f;
  float y = 0.0f;
  float velocityX = 0.0f;
  float velocityY = 0.0f;
  float alpha = 1.0f;
  float scaleX = 3.0f;
  float scaleY = 3.0f;
  float scaleBase = 3.0f;
  int32_t life = 100;
  CSprite* sprite = nullptr;
};
