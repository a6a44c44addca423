// The running particle-effect runtime that every effect sprite plays in.
#include "display/effect_runtime.h"

#include "base/files/resource_lookup.h"
#include "base/log.h"

EffectManager* g_effectManager = nullptr;

namespace {

constexpr int kEffectSprites = 8000;

}  // namespace

bool StartEffectRuntime(int32_t width, int32_t height) {
  // Starting again (a device restored twice) replaces the runtime instead of leaking it.
  ShutDownEffectRuntime();
  g_effectManager = CreateEffectManager(kEffectSprites);
  if (!g_effectManager) {
    LogWarning("the effect runtime cannot start; the game goes on without effects");
    return false;
  }
  SetEffectProjection2D(g_effectManager, width, height);
  // Textures and models an effect names are found as every other data file is (update folders,
  // variants, the cache); a name found nowhere, or leading out of the game folder, is not read.
  SetEffectNameResolver(g_effectManager, [](const std::string& path) {
    if (!LeadsOutOfGameFolder(path)) return GetImageCache(path);
    LogError("%s: the name leads out of the game folder and is not read", path.c_str());
    return std::string();
  });
  return true;
}

void ShutDownEffectRuntime() {
  if (!g_effectManager) return;
  DestroyEffectManager(g_effectManager);
  g_effectManager = nullptr;
}
