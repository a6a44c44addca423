// The planner's sparkle burst: 32 sparks spread over a box and fly away from its centre; the
// burst itself only lives nine updates.
#pragma once

#include <cstdint>
#include <string>

#include "base/task.h"

class CSprite;

// The picture the planner's sparks are drawn with, shared through the sprite cache.
inline constexpr char kClickEffectSprite[] = "kuv\\materials\\smallFlash1.png";

class CClickEffect2 : public Task {
 public:
  static constexpr int32_t kKind = 20;
  static constexpr float kPriority = 1105.0f;
  static constexpr int32_t kSparks = 32;
  static constexpr int32_t kLifetime = 9;

  // The sparks start at random points of the box (x, y, width, height) and move away from its
  // centre by their distance / spread each update. The sprite is taken from the main object's
  // sprite cache by name; without a cache they draw nothing.
  CClickEffect2(float x, float y, const std::string& spriteName, int32_t width, int32_t height,
                float spread);
  ~CClickEffect2() override;
  CClickEffect2(const CClickEffect2&) = delete;
  CClickEffect2& operator=(const CClickEffect2&) = delete;

  void Update() override;
  void Draw() override {}

  int32_t lifetime = 0;
  float x = 0.0f;
  float y = 0.0f;
  int32_t width = 0;
  int32_t height = 0;
  float spread = 1.0f;
  CSprite* sprite = nullptr;
};
