// Composing effects in code: an effect with its root, nodes with defaults that suit the flat
// stage (one unit a pixel, y up, additive light), and short forms of the values effects are made
// of. What the calls make is plain EffectData; set any field directly where no call says it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include "kit/effect/effect_data.h"

// An effect with nothing but its root.
inline EffectData MakeEffect(float magnification = 1) {
  EffectData data;
  data.magnification = magnification;
  EffectNode root;
  root.kind = kEffectNodeRoot;
  root.drawn = false;
  data.nodes.push_back(root);
  return data;
}

// A node of `kind` under `parent` (0 is the root), drawn after every node made before it. One
// instance for each parent instance, bound to it, living 60 frames. Returns its index; the
// vector grows, so references into `data.nodes` do not outlive the call. The tree is written
// depth-first whatever the order of the calls.
inline int AddEffectNode(EffectData& data, int parent, int32_t kind) {
  EffectNode n;
  n.kind = kind;
  n.parent = parent;
  n.drawSlot = data.drawSlotCount++;
  n.common.life = {60, 60};
  n.common.interval = {1, 1};
  n.renderer.zTest = false;
  const int index = static_cast<int>(data.nodes.size());
  data.nodes.push_back(n);
  data.nodes[static_cast<size_t>(parent)].children.push_back(index);
  return index;
}

// The index of `path` in the colour-texture table, added when it is not there yet.
inline int AddEffectTexture(EffectData& data, const std::u16string& path) {
  const auto found = std::find(data.colorTextures.begin(), data.colorTextures.end(), path);
  if (found != data.colorTextures.end()) {
    return static_cast<int>(found - data.colorTextures.begin());
  }
  data.colorTextures.push_back(path);
  return static_cast<int>(data.colorTextures.size()) - 1;
}

// A node that draws `texture` added onto the screen.
inline int AddEffectDrawnNode(EffectData& data, int parent, int32_t kind, int texture) {
  const int index = AddEffectNode(data, parent, kind);
  EffectRendererCommon& r = data.nodes[static_cast<size_t>(index)].renderer;
  r.texture[kEffectSlotColor] = texture;
  r.blend = 2;
  return index;
}

// A square of one unit turned with its instance (rotated billboard); its scale is its size.
inline int AddEffectSprite(EffectData& data, int parent, int texture) {
  const int index = AddEffectDrawnNode(data, parent, kEffectNodeSprite, texture);
  EffectSpriteParams& s = data.nodes[static_cast<size_t>(index)].sprite;
  s.billboard = 3;
  s.cornerPositionsStored = true;
  return index;
}

// A strip one unit wide through the instances of each spawn group.
inline int AddEffectRibbon(EffectData& data, int parent, int texture) {
  const int index = AddEffectDrawnNode(data, parent, kEffectNodeRibbon, texture);
  data.nodes[static_cast<size_t>(index)].ribbon.edgePositionsStored = true;
  return index;
}

// A flat ring of 32 segments between radius `inner` and `outer`.
inline int AddEffectRing(EffectData& data, int parent, int texture, float inner, float outer) {
  const int index = AddEffectDrawnNode(data, parent, kEffectNodeRing, texture);
  EffectRingParams& r = data.nodes[static_cast<size_t>(index)].ring;
  r.billboard = 3;
  r.vertexCount = 32;
  r.viewingAngle.fixed = 360;
  r.outer.fixed = {outer, 0};
  r.inner.fixed = {inner, 0};
  r.centerRatio.fixed = 0.5f;
  return index;
}

// A strip through the instances of each spawn group, `width` units across along its length.
inline int AddEffectTrack(EffectData& data, int parent, int texture, float width) {
  const int index = AddEffectDrawnNode(data, parent, kEffectNodeTrack, texture);
  EffectTrackParams& t = data.nodes[static_cast<size_t>(index)].track;
  t.sizeFront = t.sizeMiddle = t.sizeBack = width;
  return index;
}

// ---- Values ----

inline EffectRangeF EffectRange(float min, float max) {
  return {min, max};
}
inline EffectRangeV3 EffectRange3(EffectVec3 min, EffectVec3 max) {
  return {min, max};
}
// One point on the stage: both ends of the range.
inline EffectRangeV3 EffectAt(float x, float y) {
  return {{x, y, 0}, {x, y, 0}};
}

// 0xRRGGBB with an alpha.
inline EffectColor EffectRGB(uint32_t rgb, int alpha = 255) {
  return {static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
          static_cast<uint8_t>(rgb), static_cast<uint8_t>(alpha)};
}

inline EffectColorParam EffectColorFixed(EffectColor c) {
  EffectColorParam p;
  p.kind = 0;
  p.fixed = c;
  return p;
}

// From `from` to `to` over each instance's life along the cubic a t^3 + b t^2 + c t (linear by
// default).
inline EffectColorParam EffectColorEase(EffectColor from, EffectColor to, EffectCubic curve = {}) {
  EffectColorParam p;
  p.kind = 2;
  p.easeStart.min = p.easeStart.max = from;
  p.easeEnd.min = p.easeEnd.max = to;
  p.ease = curve;
  return p;
}

// A colour drawn between `a` and `b` at spawn.
inline EffectColorParam EffectColorRandom(EffectColor a, EffectColor b) {
  EffectColorParam p;
  p.kind = 1;
  p.random.min = a;
  p.random.max = b;
  return p;
}

// An easing of vectors from `from` to `to` along a named curve (1 linear, 11 out quad, 21 out
// cubic, 51 out back ...).
inline EffectEasing EffectEaseVector(EffectRangeV3 from, EffectRangeV3 to, int32_t kind) {
  EffectEasing e;
  e.elements = 3;
  e.start = from;
  e.end = to;
  e.kind = kind;
  return e;
}

inline EffectEasing EffectEaseScalar(float from, float to, int32_t kind) {
  EffectEasing e;
  e.elements = 1;
  e.start = {{from, 0, 0}, {from, 0, 0}};
  e.end = {{to, 0, 0}, {to, 0, 0}};
  e.kind = kind;
  return e;
}

// ---- Node settings ----

// `count` instances per parent instance, one every `interval` frames from `offset` on, each
// living `lifeMin` to `lifeMax` frames.
inline void SetEffectSpawning(EffectNode& n, int32_t count, float interval, float lifeMin,
                              float lifeMax, float offset = 0) {
  n.common.maxGeneration = count;
  n.common.interval = {interval, interval};
  n.common.offset = {offset, offset};
  n.common.life = {lifeMin, lifeMax};
}

// Bound to where its parent was when it was born: it stays behind as the parent moves on.
inline void SetEffectLeftBehind(EffectNode& n) {
  n.common.bindTranslation = n.common.bindRotation = n.common.bindScaling = 1;
}

// Placed at `position`, moving at `velocity` and accelerating by `acceleration` (per frame),
// each drawn at spawn.
inline void SetEffectMotion(EffectNode& n, EffectRangeV3 position, EffectRangeV3 velocity,
                            EffectRangeV3 acceleration = {}) {
  n.translation.kind = 1;
  n.translation.position = position;
  n.translation.velocity = velocity;
  n.translation.acceleration = acceleration;
}

// A uniform size in units.
inline void SetEffectSize(EffectNode& n, float size) {
  n.scaling.kind = 0;
  n.scaling.fixed = {size, size, 1};
}

// A uniform size eased from `from` to `to` over life along the named curve `kind`.
inline void SetEffectSizeEase(EffectNode& n, float from, float to, int32_t kind) {
  n.scaling.kind = 4;
  n.scaling.singleEasing = EffectEaseScalar(from, to, kind);
}

// A size per axis eased from `from` to `to` (x, y) over life.
inline void SetEffectStretchEase(EffectNode& n, EffectVec2 from, EffectVec2 to, int32_t kind) {
  n.scaling.kind = 2;
  n.scaling.easing = EffectEaseVector({{from.x, from.y, 1}, {from.x, from.y, 1}},
                                      {{to.x, to.y, 1}, {to.x, to.y, 1}}, kind);
}

// Turning on the stage: a start angle drawn in [angleMin, angleMax] and a speed in
// [speedMin, speedMax], radians and radians per frame, counter-clockwise.
inline void SetEffectSpin(EffectNode& n, float angleMin, float angleMax, float speedMin = 0,
                          float speedMax = 0) {
  n.rotation.kind = 1;
  n.rotation.angle = {{0, 0, angleMin}, {0, 0, angleMax}};
  n.rotation.velocity = {{0, 0, speedMin}, {0, 0, speedMax}};
}

// Linear fades over the first `in` and last `out` frames of each instance's life (0 is none).
inline void SetEffectFades(EffectNode& n, float in, float out) {
  n.renderer.fadeIn = {in > 0 ? 1 : 0, in, EffectCubic{}};
  n.renderer.fadeOut = {out > 0 ? 1 : 0, out, EffectCubic{}};
}
