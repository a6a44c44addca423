/*
 * Loads the shared sprite and pictures from fixed paths on construction, publishes the object
 * through g_materials, and releases all slots on destruction.
 */
#include "app/materials.h"

CMaterials* g_materials = nullptr;

CMaterials::CMaterials() {
  SmallFlash().Load(true, false, true, false, false, "kuv\\materials\\smallFlash1.png");
  SmallFlash().centred = true;
  Logo().Load(false, false, false, "kuv\\materials\\kuv.png");
  StartPicture().Load(false, false, false, "kuv\\materials\\start.png");
  DownloadPicture().Load(false, false, false, "kuv\\materials\\download.png");
  UpdatePicture().Load(false, false, false, "kuv\\materials\\update.png");
  g_materials = this;
}

CMaterials::~CMaterials() {
  for (auto it = surfaces.rbegin(); it != surfaces.rend(); ++it) it->Release();
  for (auto it = sprites.rbegin(); it != sprites.rend(); ++it) it->Release();
  // With two objects alive, destroying the older one leaves the newer one's pointer in place.
  if (g_materials == this) g_materials = nullptr;
}
