// Inside the kit: the blend equations of effect triangles, which take their own blend and alpha
// cutoff and none of the draw state's mode, parameter or brightness.
//
// A pixel's source, from T the sampled texel (premultiplied; opaque white without a texture) and
// V the vertex colour (straight), 8 bits each:
//   s.a = div255(T.a * V.a)
//   s.c = div255(T.c * div255(V.c * V.a))           premultiplied, as the vertex step of every draw
//   c   = div255(straight(T.c, T.a) * V.c)          the straight colour (PremulToStraight)
// With an emissive scale E (in 1/256) other than 256, s.c and c are each scaled and held to the
// 8-bit range, min(255, (x * E + 128) >> 8), before the blend; s.a stays.
// A pixel whose s.a is at most the cutoff is left as it is (cutoff 0: only pixels of alpha 0).
// Then, with D the target pixel (premultiplied), for each colour channel:
//
// | effect blend | colour                                   | alpha (targets with alpha) |
// |--------------|------------------------------------------|----------------------------|
// | 0 opaque     | D.c = div255(c * A), A = max(s.a, D.a)   | D.a = A                    |
// | 1 alpha      | D.c = s.c + div255(D.c * (255 - s.a))    | D.a = s.a + div255(D.a * (255 - s.a))
// | | 2 add        | D.c = min(255, D.c + s.c)                | as 1                       | | 3
// subtract   | D.c = max(0, D.c - s.c)                  | D.a kept                   | | 4 multiply
// | D.c = div255(D.c * c)                    | D.a kept                   |
//
// Modes 1 and 2 are the kit's premultiplied over and add (17, 18) at P 255, and 3 its subtract
// (19) with the target's alpha kept. A target without alpha keeps 255. Under a mask the coverage
// k scales s (every channel) in modes 1 to 3, and in modes 0 and 4 weighs the result R against
// the old pixel: D.x = div255(R.x * k + D.x * (255 - k)).
#pragma once

#include <cstdint>

#include "kit/draw/blend.h"

enum EffectBlend : int32_t {
  kEffectBlendOpaque = 0,
  kEffectBlendAlpha = 1,
  kEffectBlendAdd = 2,
  kEffectBlendSubtract = 3,
  kEffectBlendMultiply = 4,
};

// The emissive scale that leaves colours as they are, and the largest that still tells colours
// apart (beyond it every lit channel is 255).
constexpr int32_t kEffectEmissiveOne = 256;
constexpr int32_t kEffectEmissiveMost = 255 * 256;

struct EffectBlendSetup {
  int blend = kEffectBlendAlpha;
  uint32_t cutoff = 0;  // 0..255
  uint32_t emissive = kEffectEmissiveOne;
  // Target alpha and mask from the kit's state; its mode is the kit mode of 1 to 3, P 255 and
  // brightness unchanged.
  BlendSetup kit;
};

// The setup for the current target and mask.
EffectBlendSetup MakeEffectBlendSetup(int blend, uint32_t cutoff,
                                      int32_t emissive = kEffectEmissiveOne);

// Blends n texels (premultiplied) in n vertex colours (straight 0xAARRGGBB; null: all opaque
// white) into dst, the target's pixels from (x, y) along a row (where the mask is read).
void BlendEffectSpan(uint32_t* dst, int x, int y, const uint32_t* texels, const uint32_t* colors,
                     int n, const EffectBlendSetup& setup);

// One pixel by the formulas above, without a mask: the reference of BlendEffectSpan.
uint32_t BlendEffectPixel(uint32_t dst, uint32_t texel, uint32_t color,
                          const EffectBlendSetup& setup);
