// One particle: a point moving in a straight line through the camera's space with depth, drawn
// as a short anti-aliased streak from where it was to where it is.
#pragma once

#include <cstdint>

#include "display/particle/adv_effect.h"

inline constexpr int32_t kParticleKind = 54;
inline constexpr float kParticlePriority = 3165.0f;
// The depth of the screen's plane: a particle there moves and shows at its own size and alpha.
inline constexpr float kParticleScreenDepth = 1024.0f;
// Updates a particle keeps its alpha before it starts to fade by 0.01 an update.
inline constexpr uint32_t kParticleFullAlphaUpdates = 720;

class CAdvParticleEffect : public CAdvEffect {
 public:
  CAdvParticleEffect();
  void Update() override;
  void Draw() override;

  // Where a position of the particle's space lands on the screen through the current camera.
  int32_t ProjectX(float px, float py, float pz) const;
  int32_t ProjectY(float px, float py, float pz) const;

  float x = 0.0f, y = 0.0f, z = kParticleScreenDepth;
  float previousX = 0.0f, previousY = 0.0f, previousZ = kParticleScreenDepth;
  float parallaxX = 1.0f, parallaxY = 1.0f;
  uint32_t colour = 0xFFFFFF;
  uint32_t fadeCount = 0;  // updates lived
  float speed = 0.0f;
  float direction = 0.0f;  // degrees; 0 is +x, 90 down the screen
  float alpha = 1.0f;
  int32_t blendKind = 1;  // add
};

// Cosine and sine of an angle in degrees from the sine table, as every camera angle is looked up.
float DegreesCosine(float degrees);
float DegreesSine(float degrees);
