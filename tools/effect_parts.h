// The pieces the sample's effects are built of: flashes, glowing rings, bands, sparks, motes,
// trails and spirals, each a node (or a few) added under a parent with its timing and tint. All
// sizes are pixels on the stage (y up) before the effect's magnification; times are frames.
#pragma once

#include <algorithm>
#include <cstdint>

#include "effect_builder.h"

namespace effect_parts {

// The file version the sample's effects are written at.
inline constexpr int32_t kVersion = 1705;

// Named easing curves.
inline constexpr int32_t kLinear = 1, kInQuad = 10, kOutQuad = 11, kInOutQuad = 12, kOutCubic = 21;
inline constexpr float kTurn = 6.2831853f;

// A part starts in its core colour and fades out in its glow colour (0xRRGGBB each).
struct Tint {
  uint32_t core, glow;
};

// The three pictures, by their index in the effect's texture table.
struct Textures {
  int soft, spark, ring;
};
inline Textures AddTextures(EffectData& d) {
  return {AddEffectTexture(d, u"soft.png"), AddEffectTexture(d, u"spark.png"),
          AddEffectTexture(d, u"ring.png")};
}

// When a part's instances are born (from `offset`, `count` of them `interval` apart) and how
// long each lives.
struct Timing {
  float offset = 0;
  int32_t count = 1;
  float interval = 0;
  float lifeMin = 30, lifeMax = 30;
};

inline EffectNode& At(EffectData& d, int index) {
  return d.nodes[static_cast<size_t>(index)];
}

inline void Time(EffectNode& n, const Timing& t) {
  SetEffectSpawning(n, t.count, t.interval, t.lifeMin, t.lifeMax, t.offset);
}

// Core to glow, fully seen to gone, over each instance's life.
inline EffectColorParam Fading(const Tint& tint, int from = 255) {
  return EffectColorEase(EffectRGB(tint.core, from), EffectRGB(tint.glow, 0));
}

// A parent that draws nothing: it places and times what is under it.
inline int Group(EffectData& d, int parent, const Timing& t, EffectVec2 at = {0, 0}) {
  const int i = AddEffectNode(d, parent, kEffectNodeNone);
  EffectNode& n = At(d, i);
  n.drawn = false;
  Time(n, t);
  n.translation.fixed = {at.x, at.y, 0};
  return i;
}

// A soft light growing from `from` to `to` pixels across and fading.
inline int Flash(EffectData& d, int parent, const Textures& tex, float from, float to,
                 const Timing& t, const Tint& tint) {
  const int i = AddEffectSprite(d, parent, tex.soft);
  EffectNode& n = At(d, i);
  Time(n, t);
  SetEffectSizeEase(n, from, to, kOutCubic);
  n.sprite.color = Fading(tint);
  return i;
}

// A glowing ring picture growing from `from` to `to` pixels across, spinning slowly.
inline int Shockwave(EffectData& d, int parent, const Textures& tex, float from, float to,
                     const Timing& t, const Tint& tint) {
  const int i = AddEffectSprite(d, parent, tex.ring);
  EffectNode& n = At(d, i);
  Time(n, t);
  SetEffectSizeEase(n, from, to, kOutQuad);
  SetEffectSpin(n, 0, kTurn, 0.01f, 0.03f);
  n.sprite.color = Fading(tint);
  return i;
}

// A band of light `width` pixels wide whose middle runs from radius `from` to `to` (ease-out),
// soft at both edges; squashed to `flat` of its height.
inline int Band(EffectData& d, int parent, float from, float to, float width, const Timing& t,
                const Tint& tint, float flat = 1) {
  const int i = AddEffectRing(d, parent, -1, 0, 0);
  EffectNode& n = At(d, i);
  Time(n, t);
  n.scaling.fixed = {1, flat, 1};
  n.ring.billboard = 0;
  n.ring.vertexCount = 48;
  const EffectCubic easeOut{0, -1, 2};  // 2t - t^2
  const auto place = [&](EffectRingPlace& p, float offset) {
    p.kind = 2;
    const float a = std::max(0.0f, from + offset), b = std::max(0.0f, to + offset);
    p.start = {{a, 0}, {a, 0}};
    p.end = {{b, 0}, {b, 0}};
    p.ease = easeOut;
  };
  place(n.ring.outer, width / 2);
  place(n.ring.inner, -width / 2);
  n.ring.outerColor = EffectColorFixed(EffectRGB(tint.glow, 0));
  n.ring.innerColor = EffectColorFixed(EffectRGB(tint.glow, 0));
  n.ring.centerColor = Fading(tint, 230);
  return i;
}

// Pictures (`texture`) flying out from the centre in every direction, `reachMin` to `reachMax`
// pixels, slowing as they go and shrinking from `width` x `length` pixels, their length along
// their way.
inline int Sparks(EffectData& d, int parent, int texture, float reachMin, float reachMax,
                  float width, float length, const Timing& t, const Tint& tint) {
  const int i = AddEffectSprite(d, parent, texture);
  EffectNode& n = At(d, i);
  Time(n, t);
  // Born round the centre facing outward: their local y is the way out.
  n.spawn.kind = 3;
  n.spawn.rotateWithShape = true;
  n.spawn.circleDivision = 64;
  n.spawn.circleRadius = EffectRange(2, 8);
  n.spawn.circleAngleStart = EffectRange(0, 0);
  n.spawn.circleAngleEnd = EffectRange(kTurn, kTurn);
  n.translation.kind = 2;
  n.translation.easing =
      EffectEaseVector(EffectAt(0, 0), EffectRange3({0, reachMin, 0}, {0, reachMax, 0}), kOutCubic);
  SetEffectStretchEase(n, {width, length}, {width * 0.5f, length * 0.3f}, kLinear);
  n.sprite.color = Fading(tint);
  return i;
}

// A cut across the centre at `angle` (radians from upright), opening to `length` pixels.
inline int Slash(EffectData& d, int parent, const Textures& tex, float angle, float length,
                 const Timing& t, const Tint& tint) {
  const int i = AddEffectSprite(d, parent, tex.spark);
  EffectNode& n = At(d, i);
  Time(n, t);
  n.rotation.fixed = {0, 0, angle};
  SetEffectStretchEase(n, {6, 20}, {16, length}, kOutCubic);
  n.sprite.color = Fading(tint);
  return i;
}

// Streaks `width` x `length` pixels born in `area`, moving at `velocity` pixels a frame.
inline int Streaks(EffectData& d, int parent, const Textures& tex, EffectRangeV3 area,
                   EffectRangeV3 velocity, float width, float length, const Timing& t,
                   const Tint& tint) {
  const int i = AddEffectSprite(d, parent, tex.spark);
  EffectNode& n = At(d, i);
  Time(n, t);
  SetEffectMotion(n, area, velocity);
  n.scaling.fixed = {width, length, 1};
  n.sprite.color = Fading(tint);
  return i;
}

// Soft motes born in `area`, moving at `velocity` (pixels a frame) with `acceleration`,
// shrinking from `from` to `to` pixels, fading in and out.
inline int Motes(EffectData& d, int parent, const Textures& tex, EffectRangeV3 area,
                 EffectRangeV3 velocity, EffectRangeV3 acceleration, float from, float to,
                 const Timing& t, const Tint& tint) {
  const int i = AddEffectSprite(d, parent, tex.soft);
  EffectNode& n = At(d, i);
  Time(n, t);
  SetEffectMotion(n, area, velocity, acceleration);
  SetEffectSizeEase(n, from, to, kLinear);
  n.sprite.color = Fading(tint);
  SetEffectFades(n, 6, 0);
  return i;
}

// Motes drawn in from a circle of `radius` pixels to the centre, brightening as they arrive.
inline int Converge(EffectData& d, int parent, const Textures& tex, float radius, float size,
                    const Timing& t, const Tint& tint) {
  const int i = AddEffectSprite(d, parent, tex.soft);
  EffectNode& n = At(d, i);
  Time(n, t);
  n.spawn.kind = 3;
  n.spawn.rotateWithShape = true;
  n.spawn.circleDivision = 64;
  n.spawn.circleRadius = EffectRange(radius, radius);
  n.spawn.circleAngleEnd = EffectRange(kTurn, kTurn);
  n.translation.kind = 2;
  n.translation.easing = EffectEaseVector(EffectAt(0, 0), EffectAt(0, -radius), kInQuad);
  SetEffectSizeEase(n, size, size * 0.4f, kLinear);
  n.sprite.color = EffectColorEase(EffectRGB(tint.glow, 60), EffectRGB(tint.core, 255));
  return i;
}

// Sparkles that swell to `size` pixels halfway through their life and shrink away again,
// born anywhere in `area`.
inline int Twinkles(EffectData& d, int parent, const Textures& tex, EffectRangeV3 area, float size,
                    const Timing& t, const Tint& tint) {
  const int i = AddEffectSprite(d, parent, tex.spark);
  EffectNode& n = At(d, i);
  Time(n, t);
  n.translation.kind = 1;
  n.translation.position = area;
  n.scaling.kind = 4;
  n.scaling.singleEasing = EffectEaseScalar(0, 0, kLinear);
  n.scaling.singleEasing.hasMiddle = true;
  n.scaling.singleEasing.middle = {{size, 0, 0}, {size, 0, 0}};
  SetEffectSpin(n, -0.4f, 0.4f);
  n.sprite.color = EffectColorEase(EffectRGB(tint.core), EffectRGB(tint.glow, 120));
  return i;
}

// A trail left behind by its parent as the parent moves: a strip through `frames` points, one
// a frame, each lasting `life` frames, narrow at its old end and `width` pixels at its new one.
inline int Trail(EffectData& d, int parent, float width, float frames, float life,
                 const Tint& tint) {
  const int i = AddEffectTrack(d, parent, -1, width);
  EffectNode& n = At(d, i);
  SetEffectLeftBehind(n);
  Time(n, {0, static_cast<int32_t>(frames), 1, life, life});
  n.track.sizeFront = width * 0.2f;
  n.track.sizeMiddle = width * 0.7f;
  // Edges clear, the centre line lit: left, left-middle, centre, centre-middle, right,
  // right-middle.
  const EffectColorParam edge = EffectColorFixed(EffectRGB(tint.glow, 0));
  n.track.colors[0] = n.track.colors[1] = n.track.colors[4] = n.track.colors[5] = edge;
  n.track.colors[2] = n.track.colors[3] = Fading(tint, 220);
  return i;
}

// A ribbon drawn by a point circling `radius` pixels round its parent at `turnSpeed` radians a
// frame while rising at `rise` pixels a frame from `start`, for `frames` frames; the ribbon is
// `width` pixels wide and each of its points lasts `life` frames.
inline int Spiral(EffectData& d, int parent, const Textures& tex, EffectVec2 start, float radius,
                  float turnSpeed, float rise, float frames, float width, float life,
                  const Tint& tint) {
  const int spinner = Group(d, parent, {0, 1, 0, frames, frames});
  EffectNode& s = At(d, spinner);
  SetEffectMotion(s, EffectAt(start.x, start.y), EffectAt(0, rise));
  SetEffectSpin(s, 0, kTurn, turnSpeed, turnSpeed);
  const int pen = Group(d, spinner, {0, 1, 0, frames, frames}, {radius, 0});
  const int i = AddEffectRibbon(d, pen, tex.soft);
  EffectNode& n = At(d, i);
  SetEffectLeftBehind(n);
  Time(n, {0, static_cast<int32_t>(frames), 1, life, life});
  SetEffectSize(n, width);
  n.ribbon.color = Fading(tint, 230);
  return i;
}

}  // namespace effect_parts
