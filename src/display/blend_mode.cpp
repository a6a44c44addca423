/*
 * Passes an engine blend kind and alpha to the kit only when they differ from the remembered pair.
 */
#include "display/blend_mode.h"

#include <algorithm>

#include "kit/draw.h"

int32_t g_blendKind = 0;
int32_t g_blendAlpha = 255;

namespace {

// No clamped alpha equals this, so a forgotten cache matches no pair.
constexpr int32_t kForgottenAlpha = -1;

}  // namespace

void SetBlendMode(int32_t kind, int32_t alpha) {
  // Clamped before the comparison, so 300 after 255 counts as a repeat.
  alpha = std::clamp(alpha, 0, 255);
  if (kind == g_blendKind && alpha == g_blendAlpha) return;
  switch (kind) {
    case 0:
    case 6:
      SetDrawBlendMode(kBlendPremulAlpha, alpha);
      break;
    case 1:
      SetDrawBlendMode(kBlendPremulAdd, alpha);
      break;
    case 2:
      SetDrawBlendMode(kBlendPremulSub, alpha);
      break;
    case 7:
      SetDrawBlendMode(kBlendPremulInvSrc, alpha);
      break;
    case 8:
      SetDrawBlendMode(kBlendMultiplyAlpha, alpha);
      break;
    default:
      break;
  }
  // Kinds without a kit call are stored too, so 0, 3, 0 calls the kit again for the last 0.
  g_blendKind = kind;
  g_blendAlpha = alpha;
}

void ForgetBlendCache() {
  g_blendAlpha = kForgottenAlpha;
}
