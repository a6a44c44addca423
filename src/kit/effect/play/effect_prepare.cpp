/*
 * Turns a decoded effect into the copy that plays. The tree is checked first on the nodes as read,
 * and a failure returns before they are copied; then every node but the root is converted in
 * place, and the draw order and the notes on unplayed features are taken from the converted copy.
 * Each conversion must run exactly once per copy, since a second pass would flip the signs back
 * and multiply the lengths again.
 */
#include "kit/effect/play/effect_prepare.h"

#include <algorithm>

namespace {

// Trees deeper than this are refused: the update walks one pass per depth.
constexpr int32_t kMaxDepth = 64;

void NegateZ(EffectVec3& v) {
  v.z = -v.z;
}
// Mirroring z reverses the sense of turns about x and y but not about z, so angle triples change
// in these two parts only.
void NegateXY(EffectVec3& v) {
  v.x = -v.x;
  v.y = -v.y;
}
void Scale(EffectVec3& v, float k) {
  v.x *= k;
  v.y *= k;
  v.z *= k;
}
// The ends are negated where they stand, not swapped: 1 to 3 becomes -1 to -3, with min above max.
void NegateZ(EffectRangeV3& r) {
  NegateZ(r.min);
  NegateZ(r.max);
}
void NegateXY(EffectRangeV3& r) {
  NegateXY(r.min);
  NegateXY(r.max);
}
void Scale(EffectRangeV3& r, float k) {
  Scale(r.min, k);
  Scale(r.max, k);
}
void Negate(EffectRangeF& r) {
  r.min = -r.min;
  r.max = -r.max;
}
void Scale(EffectRangeF& r, float k) {
  r.min *= k;
  r.max *= k;
}

// A curve may hold fewer channels than its use suggests, so a channel that is not there is passed
// over. The offset is added in the keys' own terms and has to change sign with them.
void NegateChannel(EffectCurve& curve, size_t k) {
  if (k >= curve.channels.size()) return;
  EffectCurveChannel& channel = curve.channels[k];
  for (float& key : channel.keys) key = -key;
  Negate(channel.offsetValue);
}

void ScaleCurve(EffectCurve& curve, float k) {
  for (EffectCurveChannel& channel : curve.channels) {
    for (float& key : channel.keys) key *= k;
    Scale(channel.offsetValue, k);
  }
}

// All forms of motion are converted without asking which kind the node uses. Velocity and
// acceleration are lengths over time, so they take the same factor as positions.
void PrepareTranslation(EffectTranslation& t, float k) {
  NegateZ(t.fixed);
  Scale(t.fixed, k);
  for (EffectRangeV3* r : {&t.position, &t.velocity, &t.acceleration}) {
    NegateZ(*r);
    Scale(*r, k);
  }
  // The middle point of an easing stays as stored.
  for (EffectRangeV3* r : {&t.easing.start, &t.easing.end}) {
    NegateZ(*r);
    Scale(*r, k);
  }
  NegateChannel(t.curve, 2);
  ScaleCurve(t.curve, k);
}

// Angles carry no length, hence no factor here. The axis is mirrored as a direction, so it changes
// in z where the angles change in x and y.
void PrepareRotation(EffectRotation& r) {
  NegateXY(r.fixed);
  for (EffectRangeV3* range : {&r.angle, &r.velocity, &r.acceleration}) NegateXY(*range);
  NegateXY(r.easing.start);
  NegateXY(r.easing.end);
  NegateChannel(r.curve, 0);
  NegateChannel(r.curve, 1);
  NegateZ(r.axis);
}

void PrepareSpawn(EffectSpawnShape& s, float k) {
  NegateZ(s.point);
  Scale(s.point, k);
  Scale(s.sphereRadius, k);
  Negate(s.sphereRotationX);
  Negate(s.sphereRotationY);
  Scale(s.circleRadius, k);
  // Turns about x or y run the other way once z is mirrored; a circle about z keeps its angles.
  if (s.circleAxis == 0 || s.circleAxis == 1) {
    Negate(s.circleAngleStart);
    Negate(s.circleAngleEnd);
    Negate(s.circleAngleNoise);
  }
  // A circle about x starts from a point on the z axis (see Circle in effect_spawn.cpp), so
  // mirroring moves that point to the other side: a radius of 2 becomes -2 at factor 1. The other
  // circles start on x or y and keep their sign.
  if (s.circleAxis == 0) Negate(s.circleRadius);
  NegateZ(s.lineStart);
  NegateZ(s.lineEnd);
  Scale(s.lineStart, k);
  Scale(s.lineEnd, k);
  Scale(s.lineNoise, k);
}

void PrepareForces(std::vector<EffectForceField>& forces, float k) {
  for (EffectForceField& f : forces) {
    NegateZ(f.position);
    Scale(f.position, k);
    NegateXY(f.rotation);
    NegateZ(f.gravity);
    Scale(f.gravity, k);
    // These are distances rather than places, so they take the factor but no change of sign.
    f.attractionMinRange *= k;
    f.attractionMaxRange *= k;
    f.falloffMax *= k;
    f.falloffMin *= k;
    f.tubeMax *= k;
    f.tubeMin *= k;
  }
}

void PrepareKill(EffectKillRule& kill, float k) {
  NegateZ(kill.boxCentre);
  Scale(kill.boxCentre, k);
  Scale(kill.boxSize, k);
  // The axis is only a direction and must not be scaled; the plane's length is in its offset.
  NegateZ(kill.planeAxis);
  kill.planeOffset *= k;
  NegateZ(kill.sphereCentre);
  Scale(kill.sphereCentre, k);
  kill.sphereRadius *= k;
}

// A place in the ring's plane has its second part negated as well as scaled: (3, 1) at factor 2
// becomes (6, -2).
void PreparePlace(EffectRingPlace& place, float k) {
  auto fix = [k](EffectVec2& v) {
    v.x *= k;
    v.y = -v.y * k;
  };
  fix(place.fixed);
  for (EffectRangeV2* r :
       {&place.position, &place.velocity, &place.acceleration, &place.start, &place.end}) {
    fix(r->min);
    fix(r->max);
  }
}

// Before version 15 a ring's one viewing angle a stands for the crescent from (360 - a) / 2 + 90
// to 360 - (360 - a) / 2 + 90; each end of a range converts on its own.
EffectRingValue ViewingAngleEnd(const EffectRingValue& angle, bool end) {
  // The crescent is as wide as the angle and centred on 270: an angle of 90 gives half = 135, so
  // it runs from 225 to 315, and 360 gives 90 to 450.
  auto convert = [end](float a) {
    const float half = (360.0f - a) / 2.0f;
    return end ? 360.0f - half + 90.0f : half + 90.0f;
  };
  EffectRingValue v = angle;
  v.fixed = convert(angle.fixed);
  // The start falls as the angle grows, so a start converted from the range 90 to 180 is stored as
  // 225 to 180.
  v.random = {convert(angle.random.min), convert(angle.random.max)};
  for (EffectRangeV3* r : {&v.easing.start, &v.easing.end}) {
    r->min.x = convert(r->min.x);
    r->max.x = convert(r->max.x);
  }
  return v;
}

void PrepareRing(EffectRingParams& ring, int32_t version, float k) {
  PreparePlace(ring.outer, k);
  PreparePlace(ring.inner, k);
  if (version < 15) {
    ring.shape = 1;
    ring.startingAngle = ViewingAngleEnd(ring.viewingAngle, false);
    ring.endingAngle = ViewingAngleEnd(ring.viewingAngle, true);
  }
}

bool CheckTree(const EffectData& data, std::vector<int32_t>* depth, std::string* why) {
  const size_t count = data.nodes.size();
  if (count == 0 || data.nodes[0].kind != kEffectNodeRoot) {
    *why = "the effect has no root node";
    return false;
  }
  depth->assign(count, -1);
  (*depth)[0] = 0;
  for (size_t i = 0; i < count; ++i) {
    // Parents have smaller indices than their children, so every node that could list this one has
    // been walked already. A depth still at -1 means that none did.
    if ((*depth)[i] < 0) {
      *why = "node " + std::to_string(i) + " is not below the root";
      return false;
    }
    // The index is tested against both bounds before it is used to read a depth, and a negative
    // one fails the first test. A depth already set means a second parent, which is refused too.
    for (int32_t child : data.nodes[i].children) {
      // Children follow their parent, so a walk in index order sees every parent first.
      if (child <= static_cast<int32_t>(i) || static_cast<size_t>(child) >= count ||
          (*depth)[static_cast<size_t>(child)] >= 0) {
        *why = "node " + std::to_string(i) + " has a child out of order";
        return false;
      }
      (*depth)[static_cast<size_t>(child)] = (*depth)[i] + 1;
      if ((*depth)[i] + 1 > kMaxDepth) {
        *why = "the node tree is deeper than " + std::to_string(kMaxDepth);
        return false;
      }
    }
  }
  return true;
}

bool Draws(const EffectNode& node) {
  return node.kind == kEffectNodeSprite || node.kind == kEffectNodeRibbon ||
         node.kind == kEffectNodeRing || node.kind == kEffectNodeModel ||
         node.kind == kEffectNodeTrack;
}

// Flags are gathered over all nodes first, so a feature gives one line however many nodes use it.
// Materials count only on nodes that are shown; the other features count on hidden nodes too.
void NoteNotPlayed(const EffectData& data, std::vector<std::string>* out) {
  bool distortion = false, material = false, gpu = false, lighting = false, procedural = false,
       hostModel = false, collisions = false, viewOffset = false;
  for (const EffectNode& node : data.nodes) {
    if (node.kind == kEffectNodeRoot) continue;
    const bool draws = Draws(node) && node.drawn;
    distortion |= draws && node.renderer.material == 6;
    material |= draws && node.renderer.material == 128;
    lighting |= draws && node.renderer.material == 7;
    gpu |= node.gpuParticles;
    collisions |= node.collisions;
    viewOffset |= node.translation.kind == 5;
    // A reference is read only where the node's kind uses it; otherwise 0 stands in, which matches
    // neither test below.
    const int32_t modelRef = node.kind == kEffectNodeModel ? node.model.reference : 0;
    const int32_t spawnRef = node.spawn.kind == 2 ? node.spawn.modelReference : 0;
    procedural |= modelRef == 1 || spawnRef == 1;
    hostModel |= modelRef == 2 || spawnRef == 2;
  }
  if (distortion) out->push_back("distortion nodes are not drawn");
  if (material)
    out->push_back("material-file nodes are drawn with the plain shader and their first texture");
  if (lighting) out->push_back("lit nodes are drawn unlit");
  if (gpu) out->push_back("GPU particles are not played");
  if (procedural) out->push_back("procedural models are not made: their nodes draw nothing");
  if (hostModel)
    out->push_back("models the host would supply are missing: their nodes draw nothing");
  if (collisions) out->push_back("collisions are not played");
  if (viewOffset) out->push_back("view-offset nodes are not drawn");
}

std::vector<int32_t> DrawOrder(const EffectData& data) {
  std::vector<int32_t> order;
  for (size_t i = 1; i < data.nodes.size(); ++i) {
    const EffectNode& node = data.nodes[i];
    if (!Draws(node)) continue;
    // From version 13 only nodes with a draw slot are drawn, in slot order.
    if (data.version >= 13 && node.drawSlot < 0) continue;
    order.push_back(static_cast<int32_t>(i));
  }
  if (data.version >= 13) {
    // Stability keeps nodes with equal slots in index order: nodes 1, 2 and 3 with slots 2, 0 and
    // 2 are drawn as 2, 1, 3.
    std::stable_sort(order.begin(), order.end(), [&data](int32_t a, int32_t b) {
      return data.nodes[static_cast<size_t>(a)].drawSlot <
             data.nodes[static_cast<size_t>(b)].drawSlot;
    });
  }
  return order;
}

}  // namespace

bool EffectNodeDrawnFlat(const EffectNode& node) {
  return Draws(node) && node.drawn && node.renderer.material != 6;
}

bool PrepareEffect(const EffectData& file, float loadMagnification, PreparedEffect* out,
                   std::string* why) {
  if (!CheckTree(file, &out->depth, why)) return false;
  // There is a largest element to read because CheckTree refuses an effect without nodes.
  out->maxDepth = *std::max_element(out->depth.begin(), out->depth.end());
  out->data = file;
  out->magnification = file.magnification * loadMagnification;
  // Files of versions 2 to 7 leave node lengths unscaled.
  const bool magnify = file.version >= 8 || file.version < 2;
  // The full magnification is recorded even when it is not applied: a version 5 file with a
  // product of 10 has magnification 10 and nodeScale 1.
  const float k = magnify ? out->magnification : 1.0f;
  out->nodeScale = k;
  for (EffectNode& node : out->data.nodes) {
    if (node.kind == kEffectNodeRoot) continue;
    PrepareTranslation(node.translation, k);
    PrepareRotation(node.rotation);
    PrepareSpawn(node.spawn, k);
    PrepareForces(node.forces, k);
    PrepareKill(node.kill, k);
    if (node.kind == kEffectNodeRing) PrepareRing(node.ring, file.version, k);
    if (file.version < 10) node.renderer.colorBind = 0;
  }
  out->drawOrder = DrawOrder(out->data);
  out->notPlayed.clear();
  NoteNotPlayed(out->data, &out->notPlayed);
  return true;
}
