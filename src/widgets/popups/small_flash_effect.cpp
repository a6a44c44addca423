/*
 * Moves, turns and fades a flash once per update unless a system screen is open, and draws it with
 * blend kind 1.
 */
#include "widgets/popups/small_flash_effect.h"

CSmallFlashEffect::CSmallFlashEffect(float priority, const std::string& spriteName,
                                     bool prefixDataFolder)
    : CSparkleEffect(priority, spriteName, prefixDataFolder) {}

void CSmallFlashEffect::Update() {
  if (Frozen()) return;
  ++frameCount;
  alpha -= 0.05f;
  rotation += 0.01f;
  x += vx;
  y += vy;
  if (scaleX <= 0.0f || alpha <= 0.0f) delete this;
}

void CSmallFlashEffect::Draw() {
  DrawWithBlend(1);
}
