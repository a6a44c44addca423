// The least the main object needs of sprites and the sprite cache until the real ones are built.
#pragma once

#include <cstdint>
#include <string>

#include "display/surface.h"

class CSprite {
 public:
  CSprite() = default;
  virtual ~CSprite() = default;

  bool Load(bool bake, bool bakeOnSelect, bool loop, bool rightHalfAlpha, bool prefixDataFolder,
            const std::string& fileName);
  // A single image: at (x, y) as its top-left, or its centre when centred; alpha 0..1, scales
  // as factors.
  void Draw(int32_t frame, int32_t x, int32_t y, float alpha, float scaleX, float scaleY,
            float angle, int32_t kind);

  CSurface image;
  bool centred = false;
  bool loaded = false;
};

class CSpriteHandler {
 public:
  virtual ~CSpriteHandler() = default;
};
