// The glass effect: a full-screen task over the story's layers that tints the picture, turns it
// into a two-colour image waving sideways in thin strips, and sweeps a red scan line down the
// screen that leaves fading trace lines behind.
#pragma once

#include <cstdint>

#include "base/task.h"
#include "display/surface.h"

inline constexpr int32_t kGlassEffectKind = 65;
inline constexpr float kGlassEffectPriority = 3190.0f;

class CAdvEffectSynesthesiaGlass : public Task {
 public:
  CAdvEffectSynesthesiaGlass();
  // Clears the saved present byte; trace lines already made fade out on their own.
  ~CAdvEffectSynesthesiaGlass() override;

  // The colour shown moves to the target one unit per frame and component; nothing is clamped.
  void SetColor(int32_t r, int32_t g, int32_t b);
  // Overall opacity, 1.0 full; nothing is clamped (the tint box caps at full).
  void SetStrength(float value);

  // Frozen while a system screen is open: no trace line, no sweep, no colour step.
  void Update() override;
  // By the user option effectMode: at 3 and above the full two-colour wave, below only the tint.
  void Draw() override;

  CSurface capture;
  float strength = 1.0f;
  int32_t sweepY = 0;
  int32_t currentR = 0, currentG = 0, currentB = 0;
  int32_t targetR = 160, targetG = 44, targetB = 55;
  int32_t wavePhase = 0;

 private:
  void DrawTint(float alpha) const;
  void DrawWave();
};
