// Reading a node's motion and placement: translation, force fields, rotation, scaling, spawn
// shape, depth, kill rules and collisions.
#include <cmath>
#include <cstdint>
#include <vector>

#include "kit/effect/read/effect_reader_context.h"

namespace {

constexpr int32_t kMaxForceFields = 4;
constexpr int32_t kMaxTurbulenceOctaves = 64;

// Fixed values and PVA ranges of translation, rotation and scaling share one layout.
void ReadFixed(EffectReadContext& c, int32_t* ref, EffectVec3* value) {
  // Before version 14 there is no reference in the file and `*ref` keeps the value it came with.
  if (c.From(14)) *ref = ReadRef(c);
  *value = ReadVec3(c);
}

// The pointer arrays let rotation, scaling and translation share this code with their own fields.
// Their order is the file's: base value, velocity, acceleration. All three references come before
// the first range.
void ReadPva(EffectReadContext& c, EffectRefRange* refs[3], EffectRangeV3* ranges[3]) {
  if (c.From(14)) {
    for (int k = 0; k < 3; ++k) *refs[k] = ReadRefRange(c);
  }
  for (int k = 0; k < 3; ++k) *ranges[k] = ReadRandV3(c);
}

// Vector easings have equations from 14 and the extension from 1600, while scalar ones get both at
// 1608.
EffectEasing ReadVectorEasing(EffectReadContext& c) {
  return ReadEasing(c, 3, 14, 1600);
}

// A field is its kind, then the shared power and placement (from 1600), the kind's own values, and
// last the falloff (from 1600). Kinds 0, 3 and 7 have no values of their own, so they have no case
// in the switch.
void ReadForceField(EffectReadContext& c, EffectForceField* f) {
  f->kind = c.in.I32();
  if (c.ok() && (f->kind < 0 || f->kind > 9 || f->kind == 5 || f->kind == 6)) {
    c.in.Fail("force field kind %d is unknown", f->kind);
  }
  if (c.From(1600)) {
    f->power = c.in.F32();
    f->position = ReadVec3(c);
    f->rotation = ReadVec3(c);
  }
  switch (f->kind) {
    case 1:
      if (c.From(1601)) f->turbulenceMode = ReadEnum(c, "turbulence mode", 0, 1);
      f->turbulenceSeed = c.in.I32();
      f->turbulenceScale = c.in.F32();
      // Strength is in the file only before 1601, the same version that puts a mode in front of
      // the seed. A 1600 file therefore holds both the shared power and this strength.
      if (!c.From(1601)) f->turbulenceStrength = c.in.F32();
      f->turbulenceOctave = ReadEnum(c, "turbulence octaves", 0, kMaxTurbulenceOctaves);
      break;
    case 2:
      f->gravitation = c.in.I32() > 0;
      break;
    case 4:
      if (c.From(1601)) f->vortexMode = ReadEnum(c, "vortex mode", 0, 1);
      break;
    case 8:
      f->gravity = ReadVec3(c);
      break;
    case 9:
      f->attractionControl = c.in.F32();
      f->attractionMinRange = c.in.F32();
      f->attractionMaxRange = c.in.F32();
      break;
  }
  if (!c.From(1600)) return;
  f->falloff = ReadEnum(c, "falloff kind", 0, 3);
  // Falloff 0 ends the record here. Kind 1 has just the three shared values below; kinds 2 and 3
  // add three more of their own.
  if (f->falloff == 0) return;
  f->falloffPower = c.in.F32();
  f->falloffMax = c.in.F32();
  f->falloffMin = c.in.F32();
  if (f->falloff == 2) {
    f->tubePower = c.in.F32();
    f->tubeMax = c.in.F32();
    f->tubeMin = c.in.F32();
  } else if (f->falloff == 3) {
    f->conePower = c.in.F32();
    f->coneMax = c.in.F32();
    f->coneMin = c.in.F32();
  }
}

// Gravity or attraction of the older files, read into a field of its own.
void ReadLegacyAttraction(EffectReadContext& c, std::vector<EffectForceField>* out) {
  const int32_t kind = ReadEnum(c, "legacy attraction kind", 0, 2);
  const int32_t size = c.in.I32();
  // The sizes follow from what is read below: three floats of gravity make 12 bytes, and power,
  // control and the two ranges make 16. Kind 0 has no body and adds no field.
  const int32_t expected = kind == 0 ? 0 : kind == 1 ? 12 : 16;
  if (!c.ok()) return;
  if (size != expected) {
    c.in.Fail("legacy attraction of kind %d has size %d, not %d", kind, size, expected);
    return;
  }
  if (kind == 0) return;
  EffectForceField f;
  // Marks the field as coming from the old layout, since its kind, 8 or 9, is the same as that of
  // a newer field.
  f.legacy = true;
  if (kind == 1) {
    f.kind = 8;
    f.gravity = ReadVec3(c);
  } else {
    f.kind = 9;
    f.power = c.in.F32();
    f.attractionControl = c.in.F32();
    f.attractionMinRange = c.in.F32();
    f.attractionMaxRange = c.in.F32();
  }
  out->push_back(f);
}

// Runs inside the sized record that ReadRotation opens, after `kind` has been set. Kind 6 passes
// the range check there but has no case here, so nothing is read for it.
void ReadRotationBody(EffectReadContext& c, EffectRotation* out) {
  switch (out->kind) {
    case 0:
      ReadFixed(c, &out->refFixed, &out->fixed);
      break;
    case 1: {
      EffectRefRange* refs[3] = {&out->refAngle, &out->refVelocity, &out->refAcceleration};
      EffectRangeV3* ranges[3] = {&out->angle, &out->velocity, &out->acceleration};
      ReadPva(c, refs, ranges);
      break;
    }
    case 2:
      out->easing = ReadVectorEasing(c);
      break;
    case 3:
      out->axis = ReadRandV3(c);
      out->axisAngle = ReadRandF(c);
      out->axisVelocity = ReadRandF(c);
      out->axisAcceleration = ReadRandF(c);
      break;
    case 4:
      out->axis = ReadRandV3(c);
      out->axisEasing = ReadSwitchedScalarEasing(c);
      break;
    case 5:
      ReadCurve(c, 3, c.From(15), &out->curve);
      break;
    case 7:
      out->velocityAxis = ReadEnum(c, "velocity axis", 0, 5);
      break;
  }
}

void ReadScalingBody(EffectReadContext& c, EffectScaling* out) {
  switch (out->kind) {
    case 0:
      ReadFixed(c, &out->refFixed, &out->fixed);
      break;
    case 1: {
      EffectRefRange* refs[3] = {&out->refScale, &out->refVelocity, &out->refAcceleration};
      EffectRangeV3* ranges[3] = {&out->scale, &out->velocity, &out->acceleration};
      ReadPva(c, refs, ranges);
      break;
    }
    case 2:
      out->easing = ReadVectorEasing(c);
      break;
    case 3:
      out->singleScale = ReadRandF(c);
      out->singleVelocity = ReadRandF(c);
      out->singleAcceleration = ReadRandF(c);
      break;
    case 4:
      // Read directly rather than through ReadSwitchedScalarEasing, so from 1608 on there is no
      // inner sized record around it, unlike the axis easing of a rotation.
      out->singleEasing = ReadEasing(c, 1, 1608, 1608);
      break;
    case 5:
      ReadCurve(c, 3, c.From(15), &out->curve);
      break;
    case 6:
      // The single-channel curve has its timeline field only from 1600, where the three-channel
      // one above has it from 15.
      ReadCurve(c, 1, c.From(1600), &out->curve);
      break;
  }
}

void ReadSpawnModel(EffectReadContext& c, EffectSpawnShape* out) {
  if (c.From(1602)) out->modelReference = ReadEnum(c, "spawn model reference", 0, 2);
  out->modelIndex = c.in.I32();
  // The reference decides which list the index points into: 0 the effect's models, 1 its
  // procedural models. Before 1602 the file has no reference and the field's default decides. The
  // models and the procedural model count must be loaded before the nodes are read.
  if (out->modelReference == 0) {
    CheckIndex(c, "spawn model", out->modelIndex, c.data.models.size(), "models");
  } else if (out->modelReference == 1) {
    CheckIndex(c, "spawn model", out->modelIndex, c.data.proceduralModelCount, "procedural models");
  }
  out->modelMode = ReadEnum(c, "spawn model mode", 0, 4);
  if (c.From(1802)) out->modelSpace = ReadEnum(c, "spawn model space", 0, 1);
}

}  // namespace

// Kinds 0 to 3 each sit in a sized record of their own, but 4 and 5 are bare values. That is why
// the wrapping is done per case here and not once around the switch, as rotation and scaling do.
void ReadTranslation(EffectReadContext& c, EffectTranslation* out) {
  out->kind = ReadEnum(c, "translation kind", 0, 5);
  switch (out->kind) {
    case 0:
      ReadSized(c, "fixed translation", [&] { ReadFixed(c, &out->refFixed, &out->fixed); });
      break;
    case 1:
      ReadSized(c, "translation PVA", [&] {
        EffectRefRange* refs[3] = {&out->refPosition, &out->refVelocity, &out->refAcceleration};
        EffectRangeV3* ranges[3] = {&out->position, &out->velocity, &out->acceleration};
        ReadPva(c, refs, ranges);
      });
      break;
    case 2:
      ReadSized(c, "translation easing", [&] { out->easing = ReadVectorEasing(c); });
      break;
    case 3:
      ReadSized(c, "translation curve", [&] { ReadCurve(c, 3, c.From(15), &out->curve); });
      break;
    case 4:
      // The index is checked against the curves already in `c.data`, so they have to be read
      // before the node tree.
      out->nurbsIndex = ReadIndex(c, "NURBS curve", c.data.curves.size(), "curves");
      out->nurbsScale = c.in.F32();
      out->nurbsSpeed = c.in.F32();
      out->nurbsLoop = ReadEnum(c, "NURBS loop", 0, 1);
      break;
    case 5:
      out->viewOffset = ReadRandF(c);
      break;
  }
}

void ReadForceFields(EffectReadContext& c, std::vector<EffectForceField>* out) {
  if (c.From(1500)) {
    // 4 bytes is the least a field takes (its kind).
    out->resize(ReadCount(c, "force fields", kMaxForceFields, 4));
    for (EffectForceField& f : *out) ReadForceField(c, &f);
  }
  // Versions 1500 to 1600 hold both the counted list and this older record. The field from it goes
  // after the listed ones and is not counted against kMaxForceFields, so such a node can end up
  // with five.
  if (c.version <= 1600) ReadLegacyAttraction(c, out);
}

void ReadRotation(EffectReadContext& c, EffectRotation* out) {
  out->kind = ReadEnum(c, "rotation kind", 0, 7);
  // The kind lies outside the sized record, so it is known before the body is read.
  ReadSized(c, "rotation", [&] { ReadRotationBody(c, out); });
}

void ReadScaling(EffectReadContext& c, EffectScaling* out) {
  out->kind = ReadEnum(c, "scaling kind", 0, 6);
  ReadSized(c, "scaling", [&] { ReadScalingBody(c, out); });
}

void ReadSpawnShape(EffectReadContext& c, EffectSpawnShape* out) {
  out->rotateWithShape = c.in.I32() > 0;
  out->kind = ReadEnum(c, "spawn shape", 0, 4);
  switch (out->kind) {
    case 0:
      out->point = ReadRandV3(c);
      break;
    case 1:
      out->sphereRadius = ReadRandF(c);
      out->sphereRotationX = ReadRandF(c);
      out->sphereRotationY = ReadRandF(c);
      break;
    case 2:
      ReadSpawnModel(c, out);
      break;
    case 3:
      out->circleDivision = c.in.I32();
      out->circleRadius = ReadRandF(c);
      out->circleAngleStart = ReadRandF(c);
      out->circleAngleEnd = ReadRandF(c);
      out->circleOrder = ReadEnum(c, "circle order", 0, 2);
      // Before version 10 the circle ends at its order; axis and angle noise keep their defaults.
      if (c.From(10)) {
        out->circleAxis = ReadEnum(c, "circle axis", 0, 2);
        out->circleAngleNoise = ReadRandF(c);
      }
      break;
    case 4:
      out->lineDivision = c.in.I32();
      out->lineStart = ReadRandV3(c);
      out->lineEnd = ReadRandV3(c);
      out->lineNoise = ReadRandF(c);
      out->lineOrder = ReadEnum(c, "line order", 0, 1);
      break;
  }
}

// Later versions put their additions in the middle: 13 adds the sort and priority ahead of
// `softParticle`, and 15 adds two floats ahead of those. So the check for 15 must stay before the
// one for 13, and `softParticle` must be read last.
void ReadDepth(EffectReadContext& c, EffectDepth* out) {
  out->offset = c.in.F32();
  out->offsetScaledWithCamera = c.in.I32() > 0;
  out->offsetScaledWithParticle = c.in.I32() > 0;
  if (c.From(15)) {
    out->scalingSuppression = c.in.F32();
    out->clipping = c.in.F32();
  }
  if (c.From(13)) {
    out->zSort = ReadEnum(c, "z sort", 0, 2);
    out->priority = c.in.I32();
  }
  out->softParticle = c.in.F32();
}

void ReadKillRule(EffectReadContext& c, EffectKillRule* out) {
  out->kind = ReadEnum(c, "kill rule", 0, 3);
  out->scaleAndRotationApplied = c.in.I32() > 0;
  switch (out->kind) {
    case 1:
      out->boxCentre = ReadVec3(c);
      out->boxSize = ReadVec3(c);
      out->boxKillInside = c.in.I32() > 0;
      break;
    case 2: {
      EffectVec3 axis = ReadVec3(c);
      const float length = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
      // The axis is stored at unit length: (0, 3, 4) has length 5 and becomes (0, 0.6, 0.8). A
      // zero axis stays zero instead of being divided by 0. The offset below is kept as read, not
      // scaled along with the axis.
      if (length > 0) axis = {axis.x / length, axis.y / length, axis.z / length};
      out->planeAxis = axis;
      out->planeOffset = c.in.F32();
      break;
    }
    case 3:
      out->sphereCentre = ReadVec3(c);
      out->sphereRadius = c.in.F32();
      out->sphereKillInside = c.in.I32() > 0;
      break;
  }
}

// Only whether the node collides is kept. The settings are still walked over, because the renderer
// parts follow directly and would otherwise be read from the wrong byte.
bool ReadCollisions(EffectReadContext& c) {
  if (c.version == 1800) {
    // The first 1.8 layout: on, bounce, height, space.
    const bool on = c.in.I32() > 0;
    c.in.Skip(8);
    // The value is dropped, but the call still moves past it.
    ReadEnum(c, "collision space", 0, 1);
    return on;
  }
  // Both switches are read into variables first; reading them inside the `||` below would skip the
  // second one whenever the first is on.
  const bool ground = c.in.I32() > 0;
  const bool scene = c.in.I32() > 0;
  c.in.Skip(28);  // bounce, height, friction, life lost
  ReadEnum(c, "collision space", 0, 1);
  return ground || scene;
}
