// An emitter of particles: a burst over an area twice the screen when it is made, then particles
// from beyond the screen's edge on a schedule. It draws nothing itself.
#pragma once

#include <cstdint>
#include <string>

#include "base/task.h"

// How often a factory emits and how many particles at a time, from a script's rate value p:
// below 100 one particle every 100 - p + 1 updates, from 100 on p - 99 particles every update.
struct ParticleRate {
  int32_t interval = 0;     // updates skipped between emissions
  int32_t perEmission = 1;  // particles made at each emission
};
ParticleRate ParticleRateFor(float rate);

class CAdvParticleFactory : public Task {
 public:
  // `name` is accepted and not used. `alpha` is the particles' starting alpha (1 opaque);
  // `depthFactor` 0 keeps every particle on the screen's plane, 1 or more spreads them over
  // depths 1..2046. Makes the burst at once.
  CAdvParticleFactory(float burst, float rate, const std::string& name, float speed,
                      float direction, float spread, float alpha, float depthFactor);
  void Update() override;
  void Draw() override {}

  // Gives a running factory new settings, as a rain that changes does; makes no burst and keeps
  // the countdown to the next emission.
  void Change(float newBurst, float rate, float newSpeed, float newDirection, float newSpread,
              float newAlpha, float newDepthFactor);

  int32_t countdown = 0;  // updates to wait before the next emission
  int32_t interval = 0;
  int32_t perEmission = 1;
  float spawnAngle = 0.0f;  // degrees: the side the particles come from, direction - 180
  float direction = 0.0f;   // degrees; 0 is +x, 90 down the screen
  float spread = 0.0f;      // degrees each particle's direction may deviate
  float speed = 0.0f;
  float alpha = 1.0f;
  float depthFactor = 0.0f;
  float burst = 0.0f;

 private:
  // A new particle at (px, py) on the screen's plane, with a random depth and direction; false
  // (logged once per factory) when the task heap refuses it.
  bool Spawn(float px, float py);
  float RandomDepth() const;
  float RandomDirection() const;

  bool refusalLogged = false;
};
