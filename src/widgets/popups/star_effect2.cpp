/*
 * Moves, turns and fades a sparkle once per update unless a system screen is open, and draws it
 * with blend kind 0.
 */
#include "widgets/popups/star_effect2.h"

CStarEffect2::CStarEffect2(float priority, const std::string& spriteName, bool prefixDataFolder)
    : CSparkleEffect(priority, spriteName, prefixDataFolder) {}

void CStarEffect2::Update() {
  if (Frozen()) return;
  ++frameCount;
  rotation += 0.01f;
  alpha -= 0.04f;
  x += vx;
  y += vy;
  if (alpha <= 0.0f) delete this;
}

void CStarEffect2::Draw() {
  DrawWithBlend(0);
}
