#include "kit/effect/play/effect_forces.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "kit/effect/play/effect_player.h"
#include "kit/effect/play/effect_update_budget.h"
#include "kit/effect/values/effect_math.h"

namespace {

enum FieldKind : int32_t {
  kTurbulence = 1,
  kForce = 2,
  kWind = 3,
  kVortex = 4,
  kDrag = 7,
  kGravity = 8,
  kAttraction = 9,
};

constexpr int kLocalSlots = 4;

bool IsGlobal(const EffectForceField& f) {
  return f.legacy || f.kind == kGravity || f.kind == kAttraction;
}

// The field's own axis: its rotation applied to +Z.
EffectVec3 FieldAxis(const EffectForceField& f) {
  return EffectEulerMatrix(f.rotation).Column(2);
}

float Ramp(float value, float power, float lo, float hi) {
  if (hi <= lo) return value <= hi ? 1.0f : 0.0f;
  const float t = std::clamp((value - lo) / (hi - lo), 0.0f, 1.0f);
  return std::pow(1 - t, std::max(power, 0.0f));
}

// How much of the field reaches a point `offset` from its centre.
float Falloff(const EffectForceField& f, EffectVec3 offset) {
  switch (f.falloff) {
    case 1:
      return Ramp(EffectLength(offset), f.falloffPower, f.falloffMin, f.falloffMax);
    case 2: {
      const EffectVec3 axis = FieldAxis(f);
      const float along = EffectDot(offset, axis);
      const float radial = EffectLength(offset - axis * along);
      return Ramp(std::fabs(along), f.falloffPower, f.falloffMin, f.falloffMax) *
             Ramp(radial, f.tubePower, f.tubeMin, f.tubeMax);
    }
    case 3: {
      const EffectVec3 axis = FieldAxis(f);
      const float length = EffectLength(offset);
      const float angle =
          length > 0 ? std::acos(std::clamp(EffectDot(offset, axis) / length, -1.0f, 1.0f)) : 0;
      return Ramp(length, f.falloffPower, f.falloffMin, f.falloffMax) *
             Ramp(angle, f.conePower, f.coneMin, f.coneMax);
    }
    default:
      return 1;
  }
}

uint32_t Hash(int32_t x, int32_t y, int32_t z, int32_t seed) {
  uint32_t h = static_cast<uint32_t>(seed) * 0x9E3779B1u;
  h ^= static_cast<uint32_t>(x) * 0x85EBCA77u;
  h = (h << 13) | (h >> 19);
  h ^= static_cast<uint32_t>(y) * 0xC2B2AE3Du;
  h = (h << 17) | (h >> 15);
  h ^= static_cast<uint32_t>(z) * 0x27D4EB2Fu;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  return h;
}

float Corner(int32_t x, int32_t y, int32_t z, int32_t seed) {
  return static_cast<float>(Hash(x, y, z, seed) & 0xFFFF) / 32767.5f - 1.0f;
}

// Far cells wrap nothing: the grid is held to a million cells either way (NaN to cell 0), so its
// neighbour's index cannot overflow.
int32_t Cell(float v) {
  return EffectTruncate(std::floor(std::clamp(v, -1.0e6f, 1.0e6f)));
}

// Smooth value noise in -1..1.
float ValueNoise(EffectVec3 p, int32_t seed) {
  const int32_t x = Cell(p.x), y = Cell(p.y), z = Cell(p.z);
  auto smooth = [](float t) { return t * t * (3 - 2 * t); };
  const float fx = smooth(std::clamp(p.x - static_cast<float>(x), 0.0f, 1.0f));
  const float fy = smooth(std::clamp(p.y - static_cast<float>(y), 0.0f, 1.0f));
  const float fz = smooth(std::clamp(p.z - static_cast<float>(z), 0.0f, 1.0f));
  float plane[2];
  for (int dz = 0; dz < 2; ++dz) {
    const float a = Corner(x, y, z + dz, seed) +
                    (Corner(x + 1, y, z + dz, seed) - Corner(x, y, z + dz, seed)) * fx;
    const float b = Corner(x, y + 1, z + dz, seed) +
                    (Corner(x + 1, y + 1, z + dz, seed) - Corner(x, y + 1, z + dz, seed)) * fx;
    plane[dz] = a + (b - a) * fy;
  }
  return plane[0] + (plane[1] - plane[0]) * fz;
}

int32_t Octaves(const EffectForceField& f) {
  return std::clamp(f.turbulenceOctave, 1, 8);
}

// What the field costs at one instance: three lookups of noise an octave, six times over for the
// curl.
int64_t TurbulenceWork(const EffectForceField& f) {
  return EffectUpdateBudget::kNoiseWork * 3 * Octaves(f) * (f.turbulenceMode == 0 ? 1 : 6);
}

EffectVec3 NoiseVector(EffectVec3 p, int32_t seed, int32_t octaves) {
  EffectVec3 sum;
  float amplitude = 1, frequency = 1;
  for (int32_t o = 0; o < octaves; ++o) {
    const EffectVec3 q = p * frequency;
    sum += EffectVec3{ValueNoise(q, seed), ValueNoise(q, seed + 1), ValueNoise(q, seed + 2)} *
           amplitude;
    amplitude *= 0.5f;
    frequency *= 2;
  }
  return sum;
}

// Complex turbulence swirls without gathering: the curl of the noise field.
EffectVec3 CurlNoise(EffectVec3 p, int32_t seed, int32_t octaves) {
  constexpr float e = 0.01f;
  auto at = [&](float dx, float dy, float dz) {
    return NoiseVector(p + EffectVec3{dx, dy, dz}, seed, octaves);
  };
  const EffectVec3 px = at(e, 0, 0) - at(-e, 0, 0), py = at(0, e, 0) - at(0, -e, 0),
                   pz = at(0, 0, e) - at(0, 0, -e);
  return EffectVec3{py.z - pz.y, pz.x - px.z, px.y - py.x} * (1.0f / (2 * e));
}

// The acceleration (units per frame per frame) a local field gives at `position` moving at
// `velocity`. Powers are per second: force, wind and drag are divided by 60, vortex by 12 (and
// by 5 more in files before the modes existed).
EffectVec3 LocalAcceleration(const EffectForceField& f, int32_t version, EffectVec3 position,
                             EffectVec3 velocity) {
  const EffectVec3 offset = position - f.position;
  const float reach = Falloff(f, offset);
  switch (f.kind) {
    case kForce: {
      EffectVec3 a = EffectNormalize(f.position - position) * (f.power / 60.0f);
      if (f.gravitation) a = a * (1.0f / std::max(EffectDot(offset, offset), 1.0f));
      return a * reach;
    }
    case kWind:
      return FieldAxis(f) * (f.power / 60.0f * reach);
    case kVortex: {
      const EffectVec3 axis = FieldAxis(f);
      const EffectVec3 radial = offset - axis * EffectDot(offset, axis);
      const EffectVec3 tangent = EffectNormalize(EffectCross(axis, radial));
      float power = f.power / 12.0f;
      if (version < 1601) power /= 5.0f;
      // Constant angle turns faster with distance; constant speed does not.
      const float speed = f.vortexMode == 0 ? power * EffectLength(radial) : power;
      return tangent * (speed * reach);
    }
    case kDrag:
      return velocity * (-f.power / 60.0f * reach);
    case kTurbulence: {
      const float strength = version >= 1601 ? f.power : f.turbulenceStrength;
      const EffectVec3 p = position * f.turbulenceScale;
      const EffectVec3 n = f.turbulenceMode == 0 ? NoiseVector(p, f.turbulenceSeed, Octaves(f))
                                                 : CurlNoise(p, f.turbulenceSeed, Octaves(f));
      return n * (strength / 60.0f * reach);
    }
    default:
      return {};
  }
}

}  // namespace

void StepEffectLocalFields(EffectInstance& inst, float dt, float k) {
  const std::vector<EffectForceField>& fields = inst.node->forces;
  if (fields.empty()) return;
  const int32_t version = inst.effect->content->prepared.data.version;
  EffectVec3 velocity = inst.velocityPrevious;
  for (int s = 0; s < kLocalSlots; ++s) velocity += inst.fieldVelocity[s];
  const EffectVec3 position = inst.position;
  for (size_t s = 0; s < fields.size() && s < kLocalSlots; ++s) {
    const EffectForceField& f = fields[s];
    if (IsGlobal(f) || f.kind == 0) continue;
    // Turbulence is priced: once the update's work is spent the field only carries the instance
    // on at the speed it gave it, until the next update.
    if (f.kind == kTurbulence && !TakeEffectInstanceWork(*inst.effect, TurbulenceWork(f))) {
      inst.position += inst.fieldVelocity[s] * dt;
      continue;
    }
    const EffectVec3 a = LocalAcceleration(f, version, position, velocity) * dt;
    inst.position += inst.fieldVelocity[s] * dt + a * k;
    inst.fieldVelocity[s] += a;
  }
}

void StepEffectGlobalFields(EffectInstance& inst, float dt, EffectVec3 worldPosition) {
  if (!(dt > 0)) return;
  EffectVec3 acceleration;
  bool any = false;
  for (const EffectForceField& f : inst.node->forces) {
    if (!IsGlobal(f)) continue;
    if (f.kind == kGravity) {
      acceleration += f.gravity * dt;
      any = true;
    } else if (f.kind == kAttraction) {
      // Towards the effect's target, which the host never moves from the origin: the pull
      // grows from nothing at the minimum range to the full force beyond the maximum, and the
      // control share of the velocity turns straight at the target.
      const EffectVec3 towards = inst.effect->target - (worldPosition + inst.globalOffset);
      const float distance = EffectLength(towards);
      const float reach = f.attractionMaxRange > f.attractionMinRange
                              ? std::clamp((distance - f.attractionMinRange) /
                                               (f.attractionMaxRange - f.attractionMinRange),
                                           0.0f, 1.0f)
                              : 1.0f;
      const EffectVec3 direction = EffectNormalize(towards);
      acceleration += direction * (f.power * reach * dt);
      const float control = std::clamp(f.attractionControl, 0.0f, 1.0f);
      const float speed = EffectLength(inst.globalVelocity);
      inst.globalVelocity =
          inst.globalVelocity + (direction * speed - inst.globalVelocity) * control;
      any = true;
    }
  }
  if (!any) return;
  const float k = EffectStepWeight(dt);
  inst.globalOffset += inst.globalVelocity * dt + acceleration * k;
  inst.globalVelocity += acceleration;
}
