// A water-gun drop in flight: it rises from the bottom edge over a crest and falls onto the aim
// point. On a hit, decided when it was shot, it bursts, throws a droplet, heats and shakes the
// layer it hit, leaves a drip on it and lets the script react; a miss just vanishes.
#pragma once

#include <cstdint>

#include "base/task.h"
#include "widgets/watergun/water_gun_assets.h"

// The kind the script's particles have too, so clearing the particles clears these.
inline constexpr int32_t kWaterEffectKind = 54;

// S / Sn of the decelerating ease over n frames after t: t (2n − t + 1) / 2 over n (n + 1) / 2,
// each product halved in integers.
float WaterEase(int32_t t, int32_t n);

class CWaterProof : public Task {
 public:
  static constexpr int32_t kMissFrames = 40;
  static constexpr int32_t kHitFrames = 20;

  explicit CWaterProof(WaterGunAssetsPtr assets);
  CWaterProof(const CWaterProof&) = delete;
  CWaterProof& operator=(const CWaterProof&) = delete;

  void Update() override;
  void Draw() override;

  float x = 0.0f, y = 0.0f;
  int32_t timer = 0;
  int32_t duration = kMissFrames;
  float startX = 0.0f, startY = 0.0f;
  float targetX = 0.0f, targetY = 0.0f;
  float controlY = 0.0f;
  bool hit = false;
  int32_t layerIndex = 0;
  float scaleX = 0.0f, scaleY = 0.0f;
  float alpha = 1.0f;
  CSprite* crashSprite = nullptr;
  CSprite* splashSprite = nullptr;
  WaterGunAssetsPtr assets;

 private:
  // What the landing does besides the burst: the layer's heat, shake and drip, and the script's
  // reaction.
  void Land();
};
