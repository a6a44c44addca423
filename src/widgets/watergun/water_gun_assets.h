// The pictures and sounds of the water gun. The gun loads them once; every drop and splash it
// makes shares them, so an effect still flying when the gun goes keeps what it draws.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "display/sprite.h"
#include "io/sound.h"
#include "widgets/watergun/water_gun_reactions.h"

struct WaterGunAssets {
  // Loads everything; a missing file leaves its sprite empty or its sound silent (logged).
  explicit WaterGunAssets(const std::string& scopeImage);

  std::array<CSprite, 2> iconSprites;  // off, on
  CSprite scopeSprite;
  CSprite dropSprite;
  std::array<CSprite, 3> crashSprites;
  std::array<CSprite, 3> splashSprites;
  CSystemSound crashSound;
  CSystemSound onSound;
  CSystemSound shotSound;
  WaterGunReactionTable reactions;
};

using WaterGunAssetsPtr = std::shared_ptr<WaterGunAssets>;

// The width and height of a sprite as the gun measures its icon: a single image's size, 1 x 1
// for anything else.
void WaterGunSpriteSize(const CSprite& sprite, int32_t* width, int32_t* height);

// Whether a system screen holds the gun and its drops still (false without a main object).
bool WaterGunHeld();
