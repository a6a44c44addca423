// The monochrome and the hue/saturation/brightness filters.
#include <algorithm>

#include "base/float_to_int.h"
#include "base/log.h"
#include "display/filter/screen_filter.h"
#include "display/screen_host.h"
#include "kit/filter.h"

namespace {

// A script value / 100 times 255, kept to what the kit accepts (the kit would refuse the filter
// in every frame).
int32_t ToKitRange(const char* what, float value) {
  const int32_t scaled = TruncateToInt(value * 255.0f, 1 << 20);
  const int32_t kept = std::clamp(scaled, -255, 255);
  if (kept != scaled)
    LogWarning("Screen filter: %s %d out of -255..255, %d used", what, scaled, kept);
  return kept;
}

// The kit knows hue types 0 (relative) and 1 (absolute); any other is taken as the absolute hue
// the script asks for (the kit would refuse the filter in every frame).
int32_t ToHueType(int32_t hueType) {
  if (hueType == 0 || hueType == 1) return hueType;
  LogWarning("Screen filter: hue type %d is neither 0 nor 1, 1 used", hueType);
  return 1;
}

// A colour component 0..1 as 0..255.
int32_t ToByte(float c) {
  return std::clamp(TruncateToInt(c * 255.0f, 1 << 20), 0, 255);
}

}  // namespace

// The capture filters take their first picture at once, so their surface has a graph of the
// screen's size for the filter blits.
CScreenFilterMono::CScreenFilterMono(float cbArg, float crArg, float alphaArg)
    : cb(ToKitRange("Cb", cbArg)), cr(ToKitRange("Cr", crArg)), alpha(alphaArg) {
  surface.CaptureScreen();
}

void CScreenFilterMono::Draw() {
  FitCapture();
  // A failed blit leaves an old picture in the surface: nothing is drawn then.
  if (GraphFilterBlt(ScreenMainScreen(), surface.graph, kGraphFilterMono, cb, cr) != 0) return;
  DrawBack(alpha);
}

CScreenFilterHSB::CScreenFilterHSB(int32_t hueTypeArg, float r, float g, float b,
                                   float saturationArg, float brightnessArg, float alphaArg)
    : alpha(alphaArg),
      hueType(ToHueType(hueTypeArg)),
      hue(HueOf(r, g, b)),
      saturation(ToKitRange("saturation", saturationArg)),
      brightness(ToKitRange("brightness", brightnessArg)) {
  surface.CaptureScreen();
}

// Integer hue: on ties the earlier of R, G, B is the largest.
int32_t CScreenFilterHSB::HueOf(float r, float g, float b) {
  const int32_t red = ToByte(r), green = ToByte(g), blue = ToByte(b);
  const int32_t high = std::max({red, green, blue});
  const int32_t low = std::min({red, green, blue});
  if (high == low) return 0;
  const int32_t d = high - low;
  if (high == red) return (60 * (green - blue) / d + 360) % 360;
  if (high == green) return 60 * (blue - red) / d + 120;
  return 60 * (red - green) / d + 240;
}

void CScreenFilterHSB::Draw() {
  FitCapture();
  if (GraphFilterBlt(ScreenMainScreen(), surface.graph, kGraphFilterHsb, hueType, hue, saturation,
                     brightness) != 0) {
    return;
  }
  DrawBack(alpha);
}
