#include "display/particle/particle_factory.h"

#include <algorithm>
#include <cstdint>

#include "base/float_to_int.h"
#include "base/log.h"
#include "base/rand.h"
#include "base/sine_table.h"
#include "display/particle/effect_host.h"
#include "display/particle/particle_effect.h"

namespace {

// Every value a script gives is bounded before it becomes an integer, so that the sums below
// stay in range: rates, spreads and depths far beyond these mean the same on screen.
constexpr int32_t kRateLimit = 1 << 30;
constexpr int32_t kSpreadTenthsLimit = 1 << 30;
// An alpha this high saturates a particle at every depth: 1 / 1024 x 1024 x 255.
constexpr float kAlphaLimit = 1024.0f;
// The emission angle is turned into radians with this two pi.
constexpr float kEmissionTurn = 6.28f;

float BoundAlpha(float alpha) {
  if (!(alpha > 0.0f)) return 0.0f;
  return std::min(alpha, kAlphaLimit);
}

}  // namespace

ParticleRate ParticleRateFor(float rate) {
  ParticleRate result;
  const int32_t whole = TruncateToInt(rate, kRateLimit);
  if (rate >= 100.0f) {
    result.interval = 0;
    result.perEmission = whole - 99;
  } else {
    result.interval = 100 - whole;
    result.perEmission = 1;
  }
  return result;
}

CAdvParticleFactory::CAdvParticleFactory(float burst, float rate, const std::string&, float speed,
                                         float direction, float spread, float alpha,
                                         float depthFactor)
    : Task(kParticlePriority) {
  kind = kParticleKind;
  Change(burst, rate, speed, direction, spread, alpha, depthFactor);

  const int32_t w = EffectScreenWidth(), h = EffectScreenHeight();
  CRand& rand = EffectRand();
  // The burst ends where the task heap does, however large the script's number.
  // In 64 bits, so that a screen wider than a quarter of the int range cannot overflow.
  for (int64_t i = 0; this->burst > static_cast<float>(i); ++i) {
    const int64_t px = int64_t{rand.Next() % (2u * static_cast<uint32_t>(w))} - w;
    const int64_t py = int64_t{rand.Next() % (2u * static_cast<uint32_t>(h))} - h;
    if (!Spawn(static_cast<float>(px), static_cast<float>(py))) break;
  }
}

void CAdvParticleFactory::Change(float newBurst, float rate, float newSpeed, float newDirection,
                                 float newSpread, float newAlpha, float newDepthFactor) {
  direction = newDirection;
  spawnAngle = newDirection - 180.0f;
  speed = newSpeed;
  const ParticleRate r = ParticleRateFor(rate);
  interval = r.interval;
  perEmission = r.perEmission;
  alpha = BoundAlpha(newAlpha);
  spread = newSpread;
  depthFactor = newDepthFactor;
  burst = newBurst;
}

void CAdvParticleFactory::Update() {
  if (countdown != 0) {
    --countdown;
    return;
  }
  const float w = static_cast<float>(EffectScreenWidth());
  CRand& rand = EffectRand();
  for (int32_t i = 0; i < perEmission; ++i) {
    // Within 45 degrees either side of the side the particles come from, a screen width out.
    const auto tenths = static_cast<int32_t>(rand.Next() % 900u) - 450;
    const float b = spawnAngle + static_cast<float>(tenths) / 10.0f;
    const float radians = b / 360.0f * kEmissionTurn;
    if (!Spawn(w * CosineLookup(radians), w * SineLookup(radians))) break;
  }
  countdown = interval;
}

float CAdvParticleFactory::RandomDepth() const {
  CRand& rand = EffectRand();
  const float d = depthFactor * kParticleScreenDepth;
  if (d >= kParticleScreenDepth)
    return kParticleScreenDepth + static_cast<float>(rand.Range(-1023, 1023));
  // A negative depth factor means the screen's plane, as 0 does.
  const int32_t n = std::max(0, TruncateToInt(d));
  return kParticleScreenDepth + static_cast<float>(rand.Range(-n, n));
}

float CAdvParticleFactory::RandomDirection() const {
  const int32_t hi = TruncateToInt(spread * 10.0f, kSpreadTenthsLimit);
  const int32_t lo = TruncateToInt(-spread * 10.0f, kSpreadTenthsLimit);
  return direction + static_cast<float>(EffectRand().Range(lo, hi)) / 10.0f;
}

bool CAdvParticleFactory::Spawn(float px, float py) {
  // Drawn before the block is asked for, so the draws keep their order either way.
  const float z = RandomDepth();
  const float heading = RandomDirection();
  auto* particle = new CAdvParticleEffect();
  if (!particle) {
    if (!refusalLogged) {
      LogWarning("The task heap is full: particles stop here until some are gone");
      refusalLogged = true;
    }
    return false;
  }
  // Divided by the depth's scale, so the particle appears where it was placed at any depth.
  const float scale = z / kParticleScreenDepth;
  if (scale != 0.0f) {
    px /= scale;
    py /= scale;
  }
  particle->x = particle->previousX = px;
  particle->y = particle->previousY = py;
  particle->z = particle->previousZ = z;
  particle->direction = heading;
  particle->speed = speed;
  particle->alpha = alpha;
  return true;
}
