// The size a story picture takes on the screen, as layers and the name box measure it: an image's
// own size, twice the anchor of a skeleton (which stands at its centre), 1 for anything else.
#pragma once

#include <cstdint>

class CSprite;

// 1 for a null sprite and an image sprite without a picture.
int32_t SpriteExtentWidth(const CSprite* sprite);
int32_t SpriteExtentHeight(const CSprite* sprite);
