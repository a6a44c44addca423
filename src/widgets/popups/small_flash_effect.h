// The additive flash the otokogi meter scatters while it is shown.
#pragma once

#include <cstdint>
#include <string>

#include "widgets/popups/sparkle_effect.h"

// A flash drawn additively that drifts, turns slowly and fades out over 20 frames (alpha 1 at
// 0.05 a frame); gone at once when its scale is 0 or less.
class CSmallFlashEffect : public CSparkleEffect {
 public:
  CSmallFlashEffect(float priority, const std::string& spriteName = kSmallFlashSprite,
                    bool prefixDataFolder = false);
  int32_t GetSize() override { return sizeof(*this); }
  void Update() override;
  void Draw() override;
};
