// The least the main object needs of sprites and the sprite cache until the real ones are built.
#include "display/sprite.h"

#include "display/blend_mode.h"
#include "kit/draw.h"

bool CSprite::Load(bool, bool, bool loop, bool rightHalfAlpha, bool prefixDataFolder,
                   const std::string& fileName) {
  loaded = image.Load(rightHalfAlpha, loop, prefixDataFolder, fileName);
  return loaded;
}

void CSprite::Draw(int32_t, int32_t x, int32_t y, float alpha, float scaleX, float scaleY, float,
                   int32_t kind) {
  if (!loaded || alpha <= 0.0f || scaleX == 0.0f || scaleY == 0.0f) return;
  SetBlendMode(kind, static_cast<int32_t>(alpha * 255.0f));
  const float w = image.width * scaleX;
  const float h = image.height * scaleY;
  float left = static_cast<float>(x + DrawOffsetX());
  float top = static_cast<float>(y + DrawOffsetY());
  if (centred) {
    left -= w * 0.5f;
    top -= h * 0.5f;
  }
  DrawExtendGraph(static_cast<int>(left), static_cast<int>(top), static_cast<int>(left + w),
                  static_cast<int>(top + h), image.graph, 1);
}
