/*
 * Measures a sprite by its kind: an image by its first source, a skeleton by its doubled anchor,
 * so an anchor of 300 gives 600; a new kind needs a branch in both functions.
 */
#include "adv/sprite_extent.h"

#include "display/sprite.h"
#include "display/surface.h"

int32_t SpriteExtentWidth(const CSprite* sprite) {
  if (!sprite) return 1;
  if (sprite->kind == kSpriteImage) return sprite->sources[0] ? sprite->sources[0]->width : 1;
  if (sprite->kind == kSpriteSkeleton) return sprite->anchorX * 2;
  return 1;
}

int32_t SpriteExtentHeight(const CSprite* sprite) {
  if (!sprite) return 1;
  if (sprite->kind == kSpriteImage) return sprite->sources[0] ? sprite->sources[0]->height : 1;
  if (sprite->kind == kSpriteSkeleton) return sprite->anchorY * 2;
  return 1;
}
