// Expected pixels of the kit's blend pipeline, written from the blend formulas alone (not from
// the kit's code) so tests can compare the compositor against them.
#pragma once

#include <algorithm>
#include <cstdint>

#include "kit/testing.h"

namespace expected {

// x / 255 rounded to nearest (no ties occur for integers).
inline int Div255(int x) { return (2 * x + 255) / 510; }

// A premultiplied channel made straight: c * 255 / a rounded half up; 0 when a = 0.
inline int Straight(int c, int a) { return a == 0 ? 0 : std::min(255, (2 * c * 255 + a) / (2 * a)); }

struct Setup {
  int mode = 17;  // kit blend mode: 0, 1, 11, 17, 18, 19, 20
  int param = 255;
  int brightR = 255, brightG = 255, brightB = 255;
  bool trans = true;
  bool targetAlpha = true;
};

// One pixel drawn over dst. src is premultiplied; vertex is a straight RGBA colour (primitives;
// opaque white = none); coverage 0..255 (mask or anti-aliasing).
// Mode 1 scales the texel's straight colour by the vertex's straight colour: the vertex alpha
// acts through the blend alpha.
inline KitPixel Blend(KitPixel dst, KitPixel src, const Setup& s,
                      KitPixel vertex = {255, 255, 255, 255}, int coverage = 255) {
  const int ta = s.trans ? src.a : 255;
  const int t[3] = {src.r, src.g, src.b};
  const int bright[3] = {s.brightR, s.brightG, s.brightB};
  const int vc[3] = {vertex.r, vertex.g, vertex.b};
  const int d[3] = {dst.r, dst.g, dst.b};
  int c[3];
  for (int i = 0; i < 3; ++i) {
    c[i] = Div255(Div255(t[i] * bright[i]) * Div255(vc[i] * vertex.a));
  }
  int a = Div255(ta * vertex.a);
  int out[3];
  int outA;
  if (s.mode == 0) {
    for (int i = 0; i < 3; ++i) out[i] = c[i];
    outA = a;
  } else {
    for (int i = 0; i < 3; ++i) c[i] = Div255(Div255(c[i] * s.param) * coverage);
    a = Div255(Div255(a * s.param) * coverage);
    const int over = std::min(255, a + Div255(dst.a * (255 - a)));
    outA = over;
    for (int i = 0; i < 3; ++i) {
      const int keep = Div255(d[i] * (255 - a));
      switch (s.mode) {
        case 1: {
          const int straight = Div255(Div255(Straight(t[i], ta) * bright[i]) * vc[i]);
          out[i] = Div255(straight * a) + keep;
          break;
        }
        case 11:
          out[i] = Div255(d[i] * std::min(255, c[i] + 255 - a));
          outA = dst.a;
          break;
        case 18: out[i] = std::min(255, d[i] + c[i]); break;
        case 19:  // the alpha is subtracted too
          out[i] = std::max(0, d[i] - c[i]);
          outA = std::max(0, dst.a - a);
          break;
        case 20: out[i] = std::min(255, std::max(0, a - c[i]) + keep); break;
        default: out[i] = std::min(255, c[i] + keep); break;  // 17
      }
    }
  }
  if (!s.targetAlpha) outA = 255;
  return {static_cast<uint8_t>(out[0]), static_cast<uint8_t>(out[1]),
          static_cast<uint8_t>(out[2]), static_cast<uint8_t>(outA)};
}

}  // namespace expected
