#include "display/particle/effect_host.h"

#include <algorithm>

#include "base/rand.h"

EffectHost g_effectHost;

namespace {

constexpr int32_t kDefaultScreenWidth = 1280;
constexpr int32_t kDefaultScreenHeight = 720;

}  // namespace

CRand& EffectRand() {
  static CRand own;
  return g_effectHost.rand ? *g_effectHost.rand : own;
}

// A screen of 0 dots would make the spawn areas' modulo divide by zero.
int32_t EffectScreenWidth() {
  return g_effectHost.screenWidth ? std::max(1, *g_effectHost.screenWidth) : kDefaultScreenWidth;
}

int32_t EffectScreenHeight() {
  return g_effectHost.screenHeight ? std::max(1, *g_effectHost.screenHeight) : kDefaultScreenHeight;
}

EffectCamera CurrentEffectCamera() {
  return g_effectHost.camera ? g_effectHost.camera() : EffectCamera();
}
