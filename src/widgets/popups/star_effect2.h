// The drifting sparkle of the medal popup and the gauges.
#pragma once

#include <cstdint>
#include <string>

#include "widgets/popups/sparkle_effect.h"

// A sparkle that drifts, turns slowly and fades out over 25 frames (alpha 1 at 0.04 a frame).
class CStarEffect2 : public CSparkleEffect {
 public:
  CStarEffect2(float priority, const std::string& spriteName = kSmallFlashSprite,
               bool prefixDataFolder = false);
  int32_t GetSize() override { return sizeof(*this); }
  void Update() override;
  void Draw() override;
};
