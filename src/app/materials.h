// The shared engine images: the click-effect sprite and the progress screen's pictures.
#pragma once

#include <array>

#include "display/sprite.h"
#include "display/surface.h"

class CMaterials {
 public:
  CMaterials();
  virtual ~CMaterials();
  CMaterials(const CMaterials&) = delete;
  CMaterials& operator=(const CMaterials&) = delete;

  CSprite& SmallFlash() { return sprites[4]; }
  CSurface& Logo() { return surfaces[6]; }
  CSurface& StartPicture() { return surfaces[7]; }
  CSurface& DownloadPicture() { return surfaces[8]; }
  CSurface& UpdatePicture() { return surfaces[9]; }

  // The constructor loads slot 4 alone; the destructor still calls Release on all eight.
  std::array<CSprite, 8> sprites;
  // Slots 6 to 9 are loaded by the constructor, 0 to 5 are not.
  std::array<CSurface, 10> surfaces;
};

// Does not own the object; null until a constructor has finished its loads.
extern CMaterials* g_materials;
