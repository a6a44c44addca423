/*
 * Moves an effect instance from its creation draws to its global matrix. DrawEffectMotion stores
 * random values in the instance, whose meaning depends on the node's kind, and StartEffectMotion
 * reads them, so it has to come second. UpdateEffectTransform then evaluates them at the current
 * age, steps the position, and multiplies the result by the parent matrix the binds select. It
 * reads the parent's global matrix, so a parent is updated before its children. The matrix stamp
 * goes up when the global matrix changes, and children note the parent stamp they used.
 */
#include "kit/effect/play/effect_transform.h"

#include <algorithm>
#include <cmath>

#include "kit/effect/play/effect_forces.h"
#include "kit/effect/play/effect_player.h"
#include "kit/effect/play/effect_update_budget.h"
#include "kit/effect/values/effect_curve_eval.h"
#include "kit/effect/values/effect_math.h"
#include "kit/effect/values/effect_nurbs.h"

namespace {

// Where a part of the parent matrix comes from: nowhere (the neutral value), the matrix captured
// at creation, or the parent's current one.
enum class Bind { kNever, kCreate, kAlways };

// Root-dependent and the follow-parent forms place like "never" and "when creating".
Bind Classify(int32_t bind) {
  // Values other than 1, 2 and 5, unknown ones included, end as kNever.
  if (bind == 1 || bind == 5) return Bind::kCreate;
  if (bind == 2) return Bind::kAlways;
  return Bind::kNever;
}

// Position, velocity and acceleration at age t: with p = 0, v = 2, a = 4 and t = 3 this gives 6 +
// 4 * 4.5 = 24.
EffectVec3 Pva(const EffectParamDraw& d, float t) {
  return d.p + d.v * t + d.a * (t * t * 0.5f);
}

// The same sum for draws that keep one number in the x of p, v and a.
float PvaScalar(const EffectParamDraw& d, float t) {
  return d.p.x + d.v.x * t + d.a.x * (t * t * 0.5f);
}

// A zero factor gives 0 for that component instead of an infinity or NaN.
EffectVec3 Divide(EffectVec3 v, EffectVec3 k) {
  return {k.x != 0 ? v.x / k.x : 0, k.y != 0 ? v.y / k.y : 0, k.z != 0 ? v.z / k.z : 0};
}

EffectVec3 Multiply(EffectVec3 v, EffectVec3 k) {
  return {v.x * k.x, v.y * k.y, v.z * k.z};
}

// A fixed vector, or its equation's value in the player's units.
EffectVec3 FixedValue(EffectInstance& inst, EffectVec3 fixed, int32_t ref, EffectVec3 factor) {
  if (ref < 0) return fixed;
  // The equation works in the file's units, so the factor is taken out before it and put back
  // after. With a z factor of -2, a fixed z of -6 goes in as 3, and an equation that doubles it
  // gives 6, returned as -12.
  const EffectVec3 file = Divide(fixed, factor);
  const float locals[4] = {file.x, file.y, file.z, 0};
  float out[4];
  EvaluateEffectRef(inst, ref, locals, out);
  return Multiply({out[0], out[1], out[2]}, factor);
}

bool HasRefs(const EffectRefRange& refs) {
  return refs.max >= 0 || refs.min >= 0;
}

// One equation pair stands for a whole end of a vector easing; every element holds it, and the
// first element's copy is read.
EffectEasingValues DrawEasing(EffectInstance& inst, const EffectEasing& easing, EffectVec3 factor) {
  if (!HasRefs(easing.refStart[0]) && !HasRefs(easing.refEnd[0]) && !HasRefs(easing.refMiddle[0]))
    return DrawEffectEasing(easing, inst.random);
  // The resolved ranges go into a copy, because the easing belongs to the node and must keep its
  // own ranges for later draws.
  EffectEasing resolved = easing;
  resolved.start = ResolveEffectRange(inst, easing.start, easing.refStart[0], factor);
  resolved.end = ResolveEffectRange(inst, easing.end, easing.refEnd[0], factor);
  // The middle's equation runs only when the easing has a middle.
  if (easing.hasMiddle)
    resolved.middle = ResolveEffectRange(inst, easing.middle, easing.refMiddle[0], factor);
  return DrawEffectEasing(resolved, inst.random);
}

// Packs an easing's start, end and middle into p, v and a. For such kinds v is an end value, not a
// velocity, so Pva must not be used on them.
EffectParamDraw FromEasing(const EffectEasingValues& v) {
  EffectParamDraw d;
  d.p = v.start;
  d.v = v.end;
  d.a = v.middle;
  return d;
}

// Draws position, velocity and acceleration in that order. A reference on either end of a range is
// enough to have the range resolved first.
void DrawPva(EffectInstance& inst, EffectParamDraw& d, const EffectRangeV3* ranges,
             const EffectRefRange* refs, EffectVec3 factor) {
  EffectVec3* out[3] = {&d.p, &d.v, &d.a};
  for (int k = 0; k < 3; ++k) {
    const bool hasRef = refs[k].max >= 0 || refs[k].min >= 0;
    *out[k] =
        inst.random.Draw(hasRef ? ResolveEffectRange(inst, ranges[k], refs[k], factor) : ranges[k]);
  }
}

void DrawCurveOffsets(EffectInstance& inst, const EffectCurve& curve, int channels,
                      EffectVec3* out) {
  float v[3] = {0, 0, 0};
  for (int k = 0; k < channels; ++k) {
    // A channel the curve lacks still makes a draw, from 0 to 0, so the number of draws depends on
    // `channels` alone and not on the curve's data.
    if (static_cast<size_t>(k) < curve.channels.size())
      v[k] = inst.random.Draw(curve.channels[static_cast<size_t>(k)].offsetValue);
    else
      v[k] = inst.random.Draw(0, 0);
  }
  *out = {v[0], v[1], v[2]};
}

// Kinds 0 and 4 draw nothing: TranslationTarget reads the fixed value or the curve from the node
// whenever it is asked.
void DrawTranslation(EffectInstance& inst) {
  const EffectTranslation& t = inst.node->translation;
  const EffectVec3 factor = EffectTranslationFactor(inst);
  switch (t.kind) {
    case 1: {
      const EffectRangeV3 ranges[3] = {t.position, t.velocity, t.acceleration};
      const EffectRefRange refs[3] = {t.refPosition, t.refVelocity, t.refAcceleration};
      DrawPva(inst, inst.translation, ranges, refs, factor);
      break;
    }
    case 2:
      inst.translation = FromEasing(DrawEasing(inst, t.easing, factor));
      break;
    case 3:
      DrawCurveOffsets(inst, t.curve, 3, &inst.translation.p);
      break;
    case 5:
      inst.translation.p.x = inst.random.Draw(t.viewOffset);
      break;
    default:
      break;
  }
}

void DrawRotation(EffectInstance& inst) {
  const EffectRotation& r = inst.node->rotation;
  const EffectVec3 factor = EffectRotationFactor();
  EffectParamDraw& d = inst.rotation;
  switch (r.kind) {
    case 1: {
      const EffectRangeV3 ranges[3] = {r.angle, r.velocity, r.acceleration};
      const EffectRefRange refs[3] = {r.refAngle, r.refVelocity, r.refAcceleration};
      DrawPva(inst, d, ranges, refs, factor);
      break;
    }
    case 2:
      d = FromEasing(DrawEasing(inst, r.easing, factor));
      break;
    case 3:
      d.p.x = inst.random.Draw(r.axisAngle);
      d.v.x = inst.random.Draw(r.axisVelocity);
      d.a.x = inst.random.Draw(r.axisAcceleration);
      d.axis = inst.random.Draw(r.axis);
      break;
    case 4: {
      const EffectEasingValues v = DrawEffectEasing(r.axisEasing, inst.random);
      d = FromEasing(v);
      // The axis is drawn after FromEasing, whose assignment replaces the whole of d, the axis
      // included.
      d.axis = inst.random.Draw(r.axis);
      break;
    }
    case 5:
      DrawCurveOffsets(inst, r.curve, 3, &d.p);
      break;
    default:
      break;
  }
  if (r.kind == 3 || r.kind == 4) {
    // An axis shorter than 0.001 has no dependable direction, so +y stands in for it; a longer one
    // is brought to unit length.
    d.axis = EffectLength(d.axis) < 0.001f ? EffectVec3{0, 1, 0} : EffectNormalize(d.axis);
  }
}

void DrawScaling(EffectInstance& inst) {
  const EffectScaling& s = inst.node->scaling;
  // Scales need no change of unit or sign between the file and the player.
  const EffectVec3 factor = {1, 1, 1};
  EffectParamDraw& d = inst.scaling;
  switch (s.kind) {
    case 1: {
      const EffectRangeV3 ranges[3] = {s.scale, s.velocity, s.acceleration};
      const EffectRefRange refs[3] = {s.refScale, s.refVelocity, s.refAcceleration};
      DrawPva(inst, d, ranges, refs, factor);
      break;
    }
    case 2:
      d = FromEasing(DrawEasing(inst, s.easing, factor));
      break;
    case 3:
      d.p.x = inst.random.Draw(s.singleScale);
      d.v.x = inst.random.Draw(s.singleVelocity);
      d.a.x = inst.random.Draw(s.singleAcceleration);
      break;
    case 4:
      d = FromEasing(DrawEasing(inst, s.singleEasing, factor));
      break;
    case 5:
      DrawCurveOffsets(inst, s.curve, 3, &d.p);
      break;
    case 6:
      // One channel is enough here, since LocalScale spreads its x over the three axes.
      DrawCurveOffsets(inst, s.curve, 1, &d.p);
      break;
    default:
      break;
  }
}

float CurveTime(const EffectInstance& inst, const EffectCurve& curve) {
  return EffectCurveTime(curve, inst.livingTime, inst.life);
}

EffectVec3 CurveVector(const EffectInstance& inst, const EffectCurve& curve, EffectVec3 offset,
                       float fallback) {
  const float f = CurveTime(inst, curve);
  float v[3];
  const float o[3] = {offset.x, offset.y, offset.z};
  for (int k = 0; k < 3; ++k) {
    // A channel without keys takes the fallback and ignores its offset. For a scale with only x
    // keyed, an offset of 0.2 and a curve value of 1.5 give (1.7, 1, 1).
    const bool keyed = static_cast<size_t>(k) < curve.channels.size() &&
                       !curve.channels[static_cast<size_t>(k)].keys.empty();
    v[k] = keyed ? o[k] + EvaluateEffectCurve(curve, k, f, fallback) : fallback;
  }
  return {v[0], v[1], v[2]};
}

EffectVec3 NurbsTarget(EffectInstance& inst) {
  const EffectTranslation& t = inst.node->translation;
  const EffectNurbs* curve = FindEffectCurve(*inst.effect, t.nurbsIndex);
  if (!curve) return {};
  // A point is priced: once the update's work is spent the instance waits where it was.
  const int64_t work =
      EffectUpdateBudget::kCurvePointWork + EffectUpdateBudget::kCurveStepWork * curve->steps;
  // Returning the previous target makes StepPosition see a target that has not moved.
  if (!TakeEffectInstanceWork(*inst.effect, work)) return inst.targetPrevious;
  const float length = curve->length;
  // The share of the curve covered so far: at age 6 with speed 5, length 10 and scale 2 it is 30 /
  // 20 = 1.5. A zero length or scale gives 0.
  float share = length > 0 && t.nurbsScale != 0
                    ? inst.livingTime * t.nurbsSpeed / (length * t.nurbsScale)
                    : 0;
  // An infinite share less its floor would be NaN, so it is reset before the wrap.
  if (!std::isfinite(share)) share = 0;
  // A nurbsLoop of 1 stops at the curve's end, so 1.5 becomes 1; other values start over, so 1.5
  // becomes 0.5.
  share = t.nurbsLoop == 1 ? std::min(share, 1.0f) : share - std::floor(share);
  EffectVec3 p = EffectNurbsPoint(*curve, share);
  // The z sign turns as in EffectTranslationFactor.
  p.z = -p.z;
  return p * (t.nurbsScale * inst.effect->content->prepared.nodeScale);
}

// The place the translation asks for at the current age, before fields and steering. Kind 5 and
// unknown kinds give the origin.
EffectVec3 TranslationTarget(EffectInstance& inst) {
  const EffectTranslation& t = inst.node->translation;
  switch (t.kind) {
    case 0:
      return FixedValue(inst, t.fixed, t.refFixed, EffectTranslationFactor(inst));
    case 1:
      return Pva(inst.translation, inst.livingTime);
    case 2:
      return EvaluateEffectEasing(t.easing, inst.translation.Easing(), inst.LifeShare());
    case 3:
      return CurveVector(inst, t.curve, inst.translation.p, 0.0f);
    case 4:
      return NurbsTarget(inst);
    default:
      return {};
  }
}

// Kind 7 takes the default branch: its turn depends on the world movement, so FaceVelocity sets it
// once the global position is known.
EffectMatrix LocalRotation(EffectInstance& inst, const EffectMatrix& parent) {
  const EffectRotation& r = inst.node->rotation;
  const EffectParamDraw& d = inst.rotation;
  switch (r.kind) {
    case 0:
      return EffectEulerMatrix(FixedValue(inst, r.fixed, r.refFixed, EffectRotationFactor()));
    case 1:
      return EffectEulerMatrix(Pva(d, inst.livingTime));
    case 2:
      return EffectEulerMatrix(EvaluateEffectEasing(r.easing, d.Easing(), inst.LifeShare()));
    case 3:
      return EffectAxisMatrix(d.axis, PvaScalar(d, inst.livingTime));
    case 4:
      return EffectAxisMatrix(d.axis,
                              EvaluateEffectEasing(r.axisEasing, d.Easing(), inst.LifeShare()).x);
    case 5:
      return EffectEulerMatrix(CurveVector(inst, r.curve, d.p, 0.0f));
    // The parent is decomposed first because a transpose undoes a turn only when no scale is mixed
    // in.
    case 6:
      // Facing the viewer: the parent's turn undone, so the instance lies flat on the screen.
      return EffectTransposeRotation(EffectDecompose(parent).rotation);
    default:
      return EffectMatrix{};
  }
}

EffectVec3 LocalScale(EffectInstance& inst) {
  const EffectScaling& s = inst.node->scaling;
  const EffectParamDraw& d = inst.scaling;
  switch (s.kind) {
    case 0:
      return FixedValue(inst, s.fixed, s.refFixed, {1, 1, 1});
    case 1:
      return Pva(d, inst.livingTime);
    case 2:
      return EvaluateEffectEasing(s.easing, d.Easing(), inst.LifeShare());
    case 3: {
      const float v = PvaScalar(d, inst.livingTime);
      return {v, v, v};
    }
    case 4: {
      const float v = EvaluateEffectEasing(s.singleEasing, d.Easing(), inst.LifeShare()).x;
      return {v, v, v};
    }
    case 5:
      return CurveVector(inst, s.curve, d.p, 1.0f);
    case 6: {
      const float v = CurveVector(inst, s.curve, d.p, 1.0f).x;
      return {v, v, v};
    }
    default:
      return {1, 1, 1};
  }
}

// Steps the local position towards the target by dt, as the runtime integrates it: the target's
// velocity and its change, plus what the local force fields and steering add.
void StepPosition(EffectInstance& inst, EffectVec3 target, float dt) {
  // Also turns away a NaN dt, and keeps the division below from a zero.
  if (!(dt > 0)) return;
  const float k = EffectStepWeight(dt);
  // If the target goes from 1 to 3 in a dt of 0.5, the velocity is 4; with a previous velocity of
  // 1 the change is 3, and the position gains 1 * 0.5 + 3 * k.
  const EffectVec3 velocity = (target - inst.targetPrevious) * (1.0f / dt);
  const EffectVec3 change = velocity - inst.velocityPrevious;
  inst.position += inst.velocityPrevious * dt + change * k;
  // Updated after the position, which needs the velocity from before this step.
  inst.velocityPrevious += change;
  inst.targetPrevious = target;
  StepEffectLocalFields(inst, dt, k);
}

void StepSteering(EffectInstance& inst, float dt) {
  if (!inst.node->common.hasSteering || !(dt > 0)) return;
  // The global matrix is still the last update's here, as the new one is built from the position
  // this step changes.
  const EffectVec3 here = inst.global.Column(3);
  // Without a parent the wanted velocity is zero, so the steering fades out.
  const EffectVec3 towards = inst.parent ? inst.parent->global.Column(3) : here;
  const EffectVec3 wanted = EffectClampLength(towards - here, inst.steerMaxSpeed);
  const EffectVec3 before = inst.steer;
  // With a steerSpeed of 50 and a dt of 0.5, a quarter of the difference is made up in this step.
  inst.steer += (wanted - inst.steer) * (inst.steerSpeed / 100.0f * dt);
  inst.steer = EffectClampLength(inst.steer, inst.steerMaxSpeed);
  // Steering turns the velocity: its change is added as the fields' are.
  const EffectVec3 change = inst.steer - before;
  const float k = EffectStepWeight(dt);
  inst.position += inst.steerVelocity * dt + change * k;
  inst.steerVelocity += change;
}

// Turns the rotation of g so that the chosen axis runs along the world movement.
void FaceVelocity(EffectInstance& inst, EffectMatrix& g) {
  const EffectVec3 v = EffectNormalize(inst.direction);
  // Without a movement there is no direction to face, and g keeps its rotation.
  if (EffectLength(v) == 0) return;
  // Yaw and pitch, in radians, carry +z onto v: v = (1, 0, 0) gives a yaw of a quarter turn and no
  // pitch.
  const float yaw = std::atan2(v.x, v.z);
  // Rounding can leave v.y just past 1, where asin gives NaN.
  const float pitch = -std::asin(std::clamp(v.y, -1.0f, 1.0f));
  EffectMatrix r = EffectEulerMatrix({pitch, yaw, 0});
  constexpr float kQuarter = 1.5707963f, kHalf = 3.1415927f;
  // Entries 0 to 5 bring +x, -x, +y, -y, +z and -z onto the z axis that yaw and pitch aim.
  const EffectVec3 turns[6] = {{0, -kQuarter, 0}, {0, kQuarter, 0}, {kQuarter, 0, 0},
                               {-kQuarter, 0, 0}, {0, 0, 0},        {0, kHalf, 0}};
  // The axis comes from the node, so it is held inside the table.
  const int axis = std::clamp(inst.node->rotation.velocityAxis, 0, 5);
  r = EffectMultiply(r, EffectEulerMatrix(turns[axis]));
  const EffectTransformParts parts = EffectDecompose(g);
  g = EffectComposeMatrix(parts.scale, r, parts.translation);
}

}  // namespace

EffectVec3 EffectTranslationFactor(const EffectInstance& inst) {
  const float k = inst.effect->content->prepared.nodeScale;
  return {k, k, -k};
}

// Mirroring z reverses turns about x and y and keeps those about z.
EffectVec3 EffectRotationFactor() {
  return {-1, -1, 1};
}

void CaptureEffectParentMatrix(EffectInstance& inst) {
  const EffectInstance* parent = inst.parent;
  if (!parent) return;
  // From version 1705 on, a child spawned partway through an update starts from the parent's
  // matrix at that moment; for earlier versions it takes the parent's current one.
  inst.createdParent =
      inst.effect->content->prepared.data.version >= 1705
          ? EffectInterpolateMatrix(parent->previousGlobal, parent->global, inst.spawnFraction)
          : parent->global;
  // Has to follow the capture, since binds of kind kCreate read createdParent.
  inst.parentMatrix = EffectParentMatrix(inst);
  inst.parentStampSeen = parent->matrixStamp;
}

void DrawEffectMotion(EffectInstance& inst) {
  const EffectCommon& common = inst.node->common;
  if (common.hasSteering) {
    inst.steerMaxSpeed = inst.random.Draw(common.steerMaxSpeed);
    inst.steerSpeed = inst.random.Draw(common.steerSpeed);
  }
  DrawTranslation(inst);
  DrawRotation(inst);
  DrawScaling(inst);
  // Only kind 1 keeps a velocity in v, so only there can steering start from it.
  if (common.hasSteering && inst.node->translation.kind == 1) inst.steer = inst.translation.v;
}

void StartEffectMotion(EffectInstance& inst) {
  inst.position = TranslationTarget(inst);
  // The first step then measures the target's movement from the start, not from the origin.
  inst.targetPrevious = inst.position;
}

EffectMatrix EffectParentMatrix(EffectInstance& inst) {
  const EffectInstance* parent = inst.parent;
  // Without a parent the stored matrix stands.
  if (!parent) return inst.parentMatrix;
  const EffectCommon& c = inst.node->common;
  const Bind t = Classify(c.bindTranslation), r = Classify(c.bindRotation),
             s = Classify(c.bindScaling);
  // When the three binds agree, the whole matrix is used and no decomposition is needed.
  if (t == Bind::kAlways && r == Bind::kAlways && s == Bind::kAlways) return parent->global;
  if (t == Bind::kNever && r == Bind::kNever && s == Bind::kNever) return EffectMatrix{};
  if (t == Bind::kCreate && r == Bind::kCreate && s == Bind::kCreate) return inst.createdParent;
  const EffectTransformParts now = EffectDecompose(parent->global);
  const EffectTransformParts then = EffectDecompose(inst.createdParent);
  // Picks each part by its own bind: translation always, rotation at creation and scale never give
  // the parent's present place, its turn at the birth, and a scale of 1.
  auto pick = [&](Bind b, auto field, auto none) {
    return b == Bind::kAlways ? now.*field : (b == Bind::kCreate ? then.*field : none);
  };
  return EffectComposeMatrix(pick(s, &EffectTransformParts::scale, EffectVec3{1, 1, 1}),
                             pick(r, &EffectTransformParts::rotation, EffectMatrix{}),
                             pick(t, &EffectTransformParts::translation, EffectVec3{}));
}

void UpdateEffectTransform(EffectInstance& inst, float dt) {
  if (inst.parent) {
    inst.parentMatrix = EffectParentMatrix(inst);
    inst.parentStampSeen = inst.parent->matrixStamp;
  }
  const EffectMatrix before = inst.global;
  StepPosition(inst, TranslationTarget(inst), dt);
  // Must run before the global matrix is replaced below, as it measures from the old one.
  StepSteering(inst, dt);

  const EffectMatrix& spawn = inst.spawnMatrix;
  EffectVec3 local =
      inst.spawnRotates ? spawn.Transform(inst.position) : inst.position + spawn.Column(3);
  EffectMatrix rotation = LocalRotation(inst, inst.parentMatrix);
  if (inst.spawnRotates) {
    EffectMatrix turn = spawn;
    // The spawn's translation is already in the local position, so only its turn is wanted here.
    EffectSetTranslation(turn, {});
    rotation = EffectMultiply(turn, rotation);
  }
  const EffectMatrix localMatrix = EffectComposeMatrix(LocalScale(inst), rotation, local);
  // A view offset places the instance against the camera, not the parent.
  EffectMatrix g = inst.node->translation.kind == 5
                       ? localMatrix
                       : EffectMultiply(inst.parentMatrix, localMatrix);
  // The offset is added after the parent matrix, so the parent neither turns nor scales it.
  StepEffectGlobalFields(inst, dt, g.Column(3));
  g.m[0][3] += inst.globalOffset.x;
  g.m[1][3] += inst.globalOffset.y;
  g.m[2][3] += inst.globalOffset.z;

  const EffectVec3 moved = g.Column(3) - inst.global.Column(3);
  // An instance that stands still keeps its last direction, and a first update sets none, having
  // no earlier place to compare.
  if (inst.matrixValid && EffectLength(moved) > 0) inst.direction = moved;
  if (inst.node->rotation.kind == 7) FaceVelocity(inst, g);
  // Compared after FaceVelocity, so that the stamp covers the final matrix.
  if (!inst.matrixValid || !(g == inst.global)) ++inst.matrixStamp;
  // A new instance has no earlier matrix: children made in its first update start from this one.
  inst.previousGlobal = inst.matrixValid ? before : g;
  inst.global = g;
  inst.matrixValid = true;
}

void UpdateEffectRootTransform(EffectInstance& inst) {
  PlayingEffect& effect = *inst.effect;
  // Taken from advancedMatrix, not from the global matrix, which a move between updates may
  // already have changed. It must be read before FollowEffectMatrix sets matrixValid.
  inst.previousGlobal = inst.matrixValid ? effect.advancedMatrix : effect.matrix;
  FollowEffectMatrix(inst);
  effect.advancedMatrix = effect.matrix;
}

// Leaves previousGlobal alone, so a move by the caller does not lose where the last update left
// the root.
void FollowEffectMatrix(EffectInstance& inst) {
  const EffectMatrix& e = inst.effect->matrix;
  if (!inst.matrixValid || !(e == inst.global)) ++inst.matrixStamp;
  inst.global = e;
  inst.matrixValid = true;
}
