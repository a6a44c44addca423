#include "widgets/gauges/gauge_assets.h"

#include <string>
#include <unordered_set>

#include "base/files/folders.h"
#include "base/log.h"
#include "display/figure/figure.h"
#include "display/sprite.h"
#include "display/sprite_host.h"
#include "display/surface.h"
#include "io/sound.h"
#include "io/sound_host.h"
#include "widgets/widget_host.h"

namespace {

// Paths already found missing: each is logged once, then not looked for again. A path holds
// the data folder, so another game (or test) with its own folder looks again.
std::unordered_set<std::string>& MissingPaths() {
  static std::unordered_set<std::string> paths;
  return paths;
}

}  // namespace

bool LoadGaugePicture(CSurface& surface, const std::string& name) {
  const std::string path = WithDataFolder(name);
  if (MissingPaths().count(path) != 0) return false;
  // The load logs the missing file.
  if (surface.Load(false, true, true, name)) return true;
  MissingPaths().insert(path);
  return false;
}

void LoadGaugeDigits(CFigure& figure, const std::string& folder) {
  for (int digit = 0; digit <= 9; ++digit) {
    LoadGaugePicture(figure.digitImages[static_cast<size_t>(digit)],
                     folder + static_cast<char>('0' + digit) + ".png");
  }
  figure.loaded = true;
}

void LoadGaugeSound(CSound& sound, const std::string& name) {
  const std::string path = WithDataFolder(name);
  if (MissingPaths().count(path) != 0) return;
  if (sound.Load(name)) return;
  LogWarning("%sが見つかりません", name.c_str());
  MissingPaths().insert(path);
}

CSprite* AcquireGaugeSprite(const std::string& name, bool inDataFolder) {
  CSpriteHandler* cache = g_spriteHost.cache;
  if (!cache) return nullptr;
  const std::string path = inDataFolder ? WithDataFolder(name) : name;
  if (MissingPaths().count(path) != 0) return nullptr;
  CSprite* sprite = cache->Get(cache->Acquire(false, false, inDataFolder, name));
  if (sprite && !sprite->loaded) {
    // The load logged it; the slot goes back so the cache keeps no empty sprite for it.
    MissingPaths().insert(path);
    cache->Release(sprite);
    return nullptr;
  }
  return sprite;
}

void ReleaseGaugeSprite(CSprite* sprite) {
  if (sprite && g_spriteHost.cache) g_spriteHost.cache->Release(sprite);
}

bool GaugesFrozen() {
  return SystemScreenHoldsWidgets();
}
