// What a water-gun hit leaves behind: the burst at the hit point, a droplet thrown off it that
// ends as a drip running down the screen, and a drip that runs down the layer that was hit and
// moves and scales with it. Each deletes itself when its frames are over.
#pragma once

#include <cstdint>

#include "base/task.h"
#include "widgets/watergun/water_gun_assets.h"

class CWaterCrash : public Task {
 public:
  CWaterCrash(WaterGunAssetsPtr assets, CSprite* sprite, float x, float y, int32_t duration);
  CWaterCrash(const CWaterCrash&) = delete;
  CWaterCrash& operator=(const CWaterCrash&) = delete;

  void Update() override;
  void Draw() override;

  float x = 0.0f, y = 0.0f;
  int32_t timer = 0;
  int32_t duration = 0;
  float scaleX = 0.1f, scaleY = 0.1f;
  float alpha = 1.0f;
  CSprite* sprite = nullptr;
  WaterGunAssetsPtr assets;
};

// The droplet thrown off a burst; it falls under gravity.
class CWaterProof2 : public Task {
 public:
  explicit CWaterProof2(WaterGunAssetsPtr assets);
  CWaterProof2(const CWaterProof2&) = delete;
  CWaterProof2& operator=(const CWaterProof2&) = delete;

  void Update() override;
  void Draw() override;

  float x = 0.0f, y = 0.0f;
  int32_t timer = 0;
  int32_t duration = 0;
  float vx = 0.0f, vy = 0.0f;
  float scaleX = 0.0f, scaleY = 0.0f;
  CSprite* dripSprite = nullptr;
  WaterGunAssetsPtr assets;
};

// A drip running down the screen.
class CWaterProof3 : public Task {
 public:
  explicit CWaterProof3(WaterGunAssetsPtr assets);
  CWaterProof3(const CWaterProof3&) = delete;
  CWaterProof3& operator=(const CWaterProof3&) = delete;

  void Update() override;
  void Draw() override;

  float x = 0.0f, y = 0.0f;
  int32_t timer = 0;
  int32_t duration = 0;
  float speed = 0.0f;
  float scaleX = 1.0f, scaleY = 1.0f;
  float alpha = 0.9f;
  CSprite* sprite = nullptr;
  WaterGunAssetsPtr assets;
};

// A drip running down the layer in `layerIndex`, placed relative to it; it goes with the layer.
class CWaterProof4 : public Task {
 public:
  CWaterProof4(WaterGunAssetsPtr assets, int32_t layerIndex);
  CWaterProof4(const CWaterProof4&) = delete;
  CWaterProof4& operator=(const CWaterProof4&) = delete;

  void Update() override;
  void Draw() override;

  float offsetX = 0.0f, offsetY = 0.0f;
  int32_t timer = 0;
  int32_t duration = 0;
  float speed = 0.0f;
  float scaleX = 1.0f, scaleY = 1.0f;
  float alpha = 0.9f;
  CSprite* sprite = nullptr;
  int32_t layerIndex = 0;
  WaterGunAssetsPtr assets;
};
