// The blurs: one drawn back from a capture, one in place on the main screen.
#include <algorithm>

#include "display/blend_mode.h"
#include "display/filter/screen_filter.h"
#include "display/screen_host.h"
#include "kit/draw.h"
#include "kit/filter.h"

namespace {

// Both blurs start from premultiplied alpha at 255, in the kit and in the blend cache alike.
void ResetBlend() {
  if (g_blendKind == 0 && g_blendAlpha == 255) return;
  SetDrawBlendMode(kBlendPremulAlpha, 255);
  g_blendKind = 0;
  g_blendAlpha = 255;
}

constexpr int kBlurWidth = 8;
constexpr int kFastStrength = 1200;
// Sigma in dots; far past the kernel's reach the blur no longer changes.
constexpr int32_t kMaxStrength = 1 << 20;

}  // namespace

CScreenFilterGauss::CScreenFilterGauss(int32_t, int32_t strengthArg, float alphaArg)
    : strength(std::clamp(strengthArg, -kMaxStrength, kMaxStrength) * 100), alpha(alphaArg) {
  surface.CaptureScreen();
}

void CScreenFilterGauss::Draw() {
  ResetBlend();
  FitCapture();
  // A failed blit leaves an old picture in the surface: nothing is drawn then.
  if (GraphFilterBlt(ScreenMainScreen(), surface.graph, kGraphFilterGauss, blurWidth, strength) !=
      0) {
    return;
  }
  DrawBack(alpha);
}

CScreenFilterGaussFast::CScreenFilterGaussFast(int32_t, int32_t, float) {}

void CScreenFilterGaussFast::Draw() {
  ResetBlend();
  GraphFilter(ScreenMainScreen(), kGraphFilterGauss, kBlurWidth, kFastStrength);
}
