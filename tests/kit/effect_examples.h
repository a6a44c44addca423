// Effects for the runtime's tests, built as decoded files: the four effects whose play is worked
// through frame by frame (a sprite fountain, a sword ribbon, a spiral of tracks, eight timed
// rings), and small pieces to compose others.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "kit/effect/effect_data.h"

namespace effect_examples {

constexpr float kDegree = 3.14159265f / 180.0f;

inline EffectData Root(int32_t version) {
  EffectData data;
  data.version = version;
  EffectNode root;
  root.kind = kEffectNodeRoot;
  data.nodes.push_back(root);
  return data;
}

// A node spawning `maxGeneration` children one a frame from its parent's start, each living
// `life` frames, bound to its parent in every way.
inline EffectNode Node(int32_t kind, int32_t maxGeneration, float life) {
  EffectNode node;
  node.kind = kind;
  node.common.maxGeneration = maxGeneration;
  node.common.life = {life, life};
  node.common.interval = {1, 1};
  node.common.offset = {0, 0};
  node.scaling.fixed = {1, 1, 1};
  return node;
}

// Drawn nodes take the next draw slot, so they draw in the order they were added.
inline int32_t Add(EffectData& data, int32_t parent, EffectNode node) {
  node.parent = parent;
  if (node.kind != kEffectNodeNone) node.drawSlot = data.drawSlotCount++;
  const int32_t index = static_cast<int32_t>(data.nodes.size());
  data.nodes.push_back(node);
  data.nodes[static_cast<size_t>(parent)].children.push_back(index);
  return index;
}

inline EffectRangeV3 Same(EffectVec3 v) {
  return {v, v};
}

inline EffectColorParam Fixed(EffectColor c) {
  EffectColorParam p;
  p.kind = 0;
  p.fixed = c;
  return p;
}

inline EffectColorParam Easing(EffectColor startMin, EffectColor startMax, EffectColor endMin,
                               EffectColor endMax) {
  EffectColorParam p;
  p.kind = 2;
  p.easeStart.min = startMin;
  p.easeStart.max = startMax;
  p.easeEnd.min = endMin;
  p.easeEnd.max = endMax;
  p.ease = {0, 0, 1};
  return p;
}

// One upright sprite of 1 x 16 a frame, a hundred in all, each living 70 frames and drifting
// from a random point on a 10 x 10 square, its colour easing from a random light one to another
// and fading out.
inline EffectData SpriteFountain() {
  EffectData data = Root(7);
  EffectNode n = Node(kEffectNodeSprite, 100, 70);
  n.translation.kind = 1;
  n.translation.position = {{-5, 0, -5}, {5, 0, 5}};
  n.translation.velocity = {{-0.01f, 0, -0.01f}, {0.01f, 0, 0.01f}};
  n.scaling.fixed = {1, 16, 1};
  n.renderer.blend = 2;
  n.sprite.billboard = 1;
  n.sprite.color =
      Easing({128, 128, 128, 255}, {255, 255, 255, 255}, {128, 128, 128, 0}, {255, 255, 255, 0});
  Add(data, 0, n);
  return data;
}

// Ten ribbon sections, one a frame, each living 15 frames, swinging from 120 to -60 degrees on a
// cubic while growing from nothing to twice its size, from red and clear to opaque white.
inline EffectData SwordRibbon() {
  EffectData data = Root(7);
  EffectNode n = Node(kEffectNodeRibbon, 10, 15);
  n.rotation.kind = 2;
  n.rotation.easing.start = Same({0, 0, 120 * kDegree});
  n.rotation.easing.end = Same({0, 0, -60 * kDegree});
  n.rotation.easing.cubic = {2.0f, -1.26795f, 0.26795f};
  n.scaling.kind = 2;
  n.scaling.easing.start = Same({0, 0, 0});
  n.scaling.easing.end = Same({2, 2, 2});
  n.scaling.easing.cubic = {0, 0, 1};
  n.ribbon.edgePositionsStored = true;
  n.ribbon.edgePosition[0] = 0.5f;
  n.ribbon.edgePosition[1] = 4.0f;
  n.ribbon.color =
      Easing({255, 0, 0, 0}, {255, 0, 0, 0}, {255, 255, 255, 255}, {255, 255, 255, 255});
  Add(data, 0, n);
  return data;
}

// A hidden node rising half a unit and turning 10 degrees about y a frame for 100 frames; four
// endless tracks below it leave one point a frame where it was, 3 units out on +x, -x, +z, -z.
inline EffectData TrackSpiral() {
  EffectData data = Root(7);
  EffectNode n = Node(kEffectNodeNone, 1, 100);
  n.translation.kind = 1;
  n.translation.velocity = Same({0, 0.5f, 0});
  n.rotation.kind = 1;
  n.rotation.velocity = Same({0, 10 * kDegree, 0});
  const int32_t spinner = Add(data, 0, n);
  for (EffectVec3 at :
       {EffectVec3{3, 0, 0}, EffectVec3{-3, 0, 0}, EffectVec3{0, 0, 3}, EffectVec3{0, 0, -3}}) {
    EffectNode t = Node(kEffectNodeTrack, 2147483647, 100);
    t.common.bindTranslation = t.common.bindRotation = t.common.bindScaling = 1;
    t.translation.fixed = at;
    for (EffectColorParam& c : t.track.colors) c = Fixed({255, 255, 255, 0});
    t.track.colors[3] =
        Easing({255, 0, 0, 255}, {255, 17, 17, 255}, {22, 46, 255, 255}, {22, 46, 255, 255});
    Add(data, spinner, t);
  }
  return data;
}

// Eight rings shown one after another, each fading in and out over 10 frames, laid flat by a
// quarter turn about x.
inline EffectData TimedRings() {
  EffectData data = Root(7);
  const float offsets[8] = {0, 60, 120, 180, 260, 340, 420, 500};
  const float lives[8] = {50, 50, 50, 70, 70, 70, 70, 70};
  for (int i = 0; i < 8; ++i) {
    EffectNode n = Node(kEffectNodeRing, 1, lives[i]);
    n.common.offset = {offsets[i], offsets[i]};
    n.rotation.fixed = {90 * kDegree, 0, 0};
    if (i < 3) n.scaling.fixed = {2, 2, 1};
    n.ring.billboard = 2;
    n.ring.vertexCount = 40;
    n.ring.viewingAngle.fixed = 360;
    n.ring.outer.fixed = {2, 0};
    n.ring.inner.fixed = {1, 0};
    n.ring.centerRatio.fixed = 0.5f;
    n.ring.outerColor = Fixed({255, 255, 255, 0});
    n.ring.centerColor = Fixed({255, 255, 255, 255});
    n.ring.innerColor = Fixed({255, 255, 255, 0});
    n.renderer.fadeIn = {1, 10, {0, 0, 1}};
    n.renderer.fadeOut = {1, 10, {0, 0, 1}};
    Add(data, 0, n);
  }
  return data;
}

}  // namespace effect_examples
