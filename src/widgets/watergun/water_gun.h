// The water gun: an icon near the bottom-right corner that arms and disarms it; while armed a
// scope follows the pointer and a held decide button shoots a drop every third frame from the
// bottom edge to the pointer. It shows and answers only while the user option is on and an ADV
// menu is enabled, and is disarmed whenever it does not. There is one gun at most; the game
// record keeps only whether the story offers it.
#pragma once

#include <cstdint>
#include <string>

#include "base/task.h"
#include "widgets/watergun/water_gun_assets.h"

class CWaterGun : public Task {
 public:
  static constexpr int32_t kKind = 60;
  static constexpr int32_t kDisarmed = 5;
  static constexpr int32_t kArmed = 6;
  static constexpr int32_t kShotInterval = 3;

  CWaterGun(float aimX, float aimY, const std::string& scopeImage);
  ~CWaterGun() override;
  CWaterGun(const CWaterGun&) = delete;
  CWaterGun& operator=(const CWaterGun&) = delete;

  // The gun that exists, null when none.
  static CWaterGun* Current() { return current_; }
  // The story offers the gun: its switch shows on the configuration screen, and the gun is made
  // unless one exists (without a task heap none is).
  static void Offer();
  // The gun goes, as in a story that has not offered it.
  static void Withdraw();

  void Update() override;
  void Draw() override;
  // Whether the gun shows and answers this frame: the option is on and an ADV menu enabled.
  static bool Active();

  int32_t mode = kDisarmed;
  float iconX = 1120.0f;
  float iconY = 570.0f;
  float aimX = 0.0f;
  float aimY = 0.0f;
  int32_t cooldown = 0;
  int32_t iconIndex = 0;
  WaterGunAssetsPtr assets;

 private:
  // One drop from the bottom edge to the aim point, its hit decided now.
  void Fire();

  static CWaterGun* current_;
};
