// The per-pixel filters: mono, HSB, two-colour, premultiply and the plain copy.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "kit/draw/blend.h"
#include "kit/draw/filter_ops.h"
#include "kit/draw/graph_store.h"

namespace {

// Calls op on every pixel of the area both graphs cover, row by row from the top. In place
// (the same area) each pixel is read before it is written. A target without alpha keeps 255.
template <typename Op>
void MapPixels(const Graph& src, const Graph& dst, Op op) {
  const int width = std::min(src.width, dst.width);
  const int height = std::min(src.height, dst.height);
  const uint32_t forcedAlpha = dst.hasAlpha ? 0 : 0xFF000000u;
  for (int y = 0; y < height; ++y) {
    const uint32_t* in = src.Row(y);
    uint32_t* out = dst.Row(y);
    for (int x = 0; x < width; ++x) out[x] = op(in[x]) | forcedAlpha;
  }
}

struct Straight {
  uint32_t r, g, b, a;
};

Straight ToStraight(uint32_t p) {
  const uint32_t a = PixelA(p);
  if (a == 255) return {PixelR(p), PixelG(p), PixelB(p), a};
  return {PremulToStraight(PixelR(p), a), PremulToStraight(PixelG(p), a),
          PremulToStraight(PixelB(p), a), a};
}

uint32_t RoundChannel(double c) {
  return static_cast<uint32_t>(std::lround(std::clamp(c, 0.0, 255.0)));
}

uint32_t Premultiplied(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  if (a == 255) return PackArgb(a, r, g, b);
  return PackArgb(a, Div255(r * a), Div255(g * a), Div255(b * a));
}

// Hue in degrees [0, 360), saturation and value in 0..1.
struct Hsv {
  double h, s, v;
};

Hsv ToHsv(const Straight& c) {
  const double r = c.r / 255.0, g = c.g / 255.0, b = c.b / 255.0;
  const double high = std::max({r, g, b});
  const double low = std::min({r, g, b});
  const double d = high - low;
  Hsv hsv{0.0, high > 0.0 ? d / high : 0.0, high};
  if (d <= 0.0) return hsv;
  if (high == r) {
    hsv.h = 60.0 * (g - b) / d;
  } else if (high == g) {
    hsv.h = 60.0 * (b - r) / d + 120.0;
  } else {
    hsv.h = 60.0 * (r - g) / d + 240.0;
  }
  if (hsv.h < 0.0) hsv.h += 360.0;
  return hsv;
}

uint32_t FromHsv(const Hsv& hsv, uint32_t a) {
  const double c = hsv.v * hsv.s;
  const double sector = hsv.h / 60.0;
  const double x = c * (1.0 - std::fabs(std::fmod(sector, 2.0) - 1.0));
  double r = 0, g = 0, b = 0;
  switch (static_cast<int>(sector) % 6) {
    case 0:
      r = c, g = x;
      break;
    case 1:
      r = x, g = c;
      break;
    case 2:
      g = c, b = x;
      break;
    case 3:
      g = x, b = c;
      break;
    case 4:
      r = x, b = c;
      break;
    default:
      r = c, b = x;
      break;
  }
  const double m = hsv.v - c;
  return Premultiplied(RoundChannel((r + m) * 255.0), RoundChannel((g + m) * 255.0),
                       RoundChannel((b + m) * 255.0), a);
}

}  // namespace

void FilterCopy(const Graph& src, const Graph& dst) {
  MapPixels(src, dst, [](uint32_t p) { return p; });
}

void FilterPremultiply(const Graph& src, const Graph& dst) {
  MapPixels(src, dst,
            [](uint32_t p) { return Premultiplied(PixelR(p), PixelG(p), PixelB(p), PixelA(p)); });
}

void FilterMono(const Graph& src, const Graph& dst, int cb, int cr) {
  const double red = 1.402 * cr / 2.0;
  const double green = -0.344136 * cb / 2.0 - 0.714136 * cr / 2.0;
  const double blue = 1.772 * cb / 2.0;
  MapPixels(src, dst, [&](uint32_t p) {
    const Straight c = ToStraight(p);
    const double y = 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
    return Premultiplied(RoundChannel(y + red), RoundChannel(y + green), RoundChannel(y + blue),
                         c.a);
  });
}

void FilterHsb(const Graph& src, const Graph& dst, int hueType, int hue, int saturation,
               int brightness) {
  MapPixels(src, dst, [&](uint32_t p) {
    const Straight c = ToStraight(p);
    Hsv hsv = ToHsv(c);
    hsv.h = hueType == 1 ? hue : std::fmod(hsv.h + hue, 360.0);
    hsv.s = std::clamp(hsv.s + saturation / 255.0, 0.0, 1.0);
    hsv.v = std::clamp(hsv.v + brightness / 255.0, 0.0, 1.0);
    return FromHsv(hsv, c.a);
  });
}

void FilterTwoColor(const Graph& src, const Graph& dst, int threshold, uint32_t colorBelow,
                    int alphaBelow, uint32_t colorAbove, int alphaAbove) {
  auto premultiplied = [](uint32_t color, int alpha) {
    return Premultiplied((color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF,
                         static_cast<uint32_t>(alpha));
  };
  const uint32_t below = premultiplied(colorBelow, alphaBelow);
  const uint32_t above = premultiplied(colorAbove, alphaAbove);
  MapPixels(src, dst, [&](uint32_t p) {
    const Straight c = ToStraight(p);
    return Luminance(c.r, c.g, c.b) < static_cast<uint32_t>(threshold) ? below : above;
  });
}
