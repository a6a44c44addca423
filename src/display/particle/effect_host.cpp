/*
 * Looks up the host's generator or the logical screen size anew at each call, so a host filled or
 * emptied later counts from the next call.
 */
#include "display/particle/effect_host.h"

#include <algorithm>

#include "base/rand.h"
#include "display/screen_host.h"

EffectHost g_effectHost;

CRand& EffectRand() {
  static CRand own;
  return g_effectHost.rand ? *g_effectHost.rand : own;
}

int32_t EffectScreenWidth() {
  int32_t width = 0, height = 0;
  LogicalScreenSize(&width, &height);
  return std::max(1, width);
}

int32_t EffectScreenHeight() {
  int32_t width = 0, height = 0;
  LogicalScreenSize(&width, &height);
  return std::max(1, height);
}
