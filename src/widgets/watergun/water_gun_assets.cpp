/*
 * Loads the water gun's pictures, sounds and reaction table in one go, measures a sprite for the
 * icon's click test, and tells the gun and its effects when to hold still.
 */
#include "widgets/watergun/water_gun_assets.h"

#include "display/particle/effect_host.h"
#include "widgets/widget_host.h"

namespace {

void LoadSprite(CSprite& sprite, const std::string& file, bool centred) {
  sprite.Load(false, false, true, false, true, file);
  sprite.centred = centred;
}

}  // namespace

WaterGunAssets::WaterGunAssets(const std::string& scopeImage) {
  // The icons alone are not centred: the gun tests the pointer against iconX and iconY as their
  // top-left corner.
  LoadSprite(iconSprites[0], "dlc\\dlc002\\icon_watergun.png", false);
  LoadSprite(iconSprites[1], "dlc\\dlc002\\icon_watergun_on.png", false);
  LoadSprite(scopeSprite, scopeImage, true);
  LoadSprite(dropSprite, "dlc\\dlc002\\水滴A_01.png", true);
  LoadSprite(crashSprites[0], "dlc\\dlc002\\水滴C_01.png", true);
  LoadSprite(crashSprites[1], "dlc\\dlc002\\水滴C_02.png", true);
  LoadSprite(crashSprites[2], "dlc\\dlc002\\水滴C_03.png", true);
  LoadSprite(splashSprites[0], "dlc\\dlc002\\水滴B_01.png", true);
  LoadSprite(splashSprites[1], "dlc\\dlc002\\水滴B_02.png", true);
  LoadSprite(splashSprites[2], "dlc\\dlc002\\水滴B_03.png", true);
  crashSound.Load("dlc\\dlc002\\crash.wav");
  onSound.Load("dlc\\dlc002\\on.wav");
  shotSound.Load("dlc\\dlc002\\shot.wav");
  reactions.Load(kWaterGunReactionFile);
}

// An icon that failed to load measures 1 x 1. No whole mouse position lies strictly between 1120
// and 1121, so at its default place it cannot be clicked.
void WaterGunSpriteSize(const CSprite& sprite, int32_t* width, int32_t* height) {
  *width = 1;
  *height = 1;
  if (sprite.kind == kSpriteImage && sprite.sources[0] && sprite.sources[0]->loaded) {
    *width = sprite.sources[0]->width;
    *height = sprite.sources[0]->height;
  }
}

bool WaterGunHeld() {
  return SystemScreenHoldsWidgets();
}
