// A card effect: one effect file with its sound, started after an optional delay, that ends
// itself once the effect no longer plays.
#pragma once

#include <cstdint>
#include <string>

#include "base/task.h"
#include "display/sprite.h"
#include "io/sound.h"

struct CardEffectCall;

class CCardEffects : public Task {
 public:
  static constexpr int32_t kKind = 68;
  static constexpr float kPriority = 3154.0f;

  // (x, y) relative to the screen centre, without camera. With delay 0 the sound plays and the
  // effect loads at once; otherwise both wait for the delay. A sound that another effect started
  // in the same frame is not started again: copies starting together add up in step, so the
  // cards of a side falling at once would be that many times as loud and clip.
  CCardEffects(float x, float y, float scaleX, float scaleY, int32_t delay,
               const std::string& effectFile, const std::string& soundFile);
  // A sound still playing is heard to its end.
  ~CCardEffects() override;
  CCardEffects(const CCardEffects&) = delete;
  CCardEffects& operator=(const CCardEffects&) = delete;

  int32_t GetSize() override { return static_cast<int32_t>(sizeof(*this)); }
  void Update() override;
  void Draw() override;

  float x, y;
  float targetX, targetY;
  float startX, startY;
  float scaleX, scaleY;
  CSprite sprite;
  CSE sound;
  int32_t delay;
  std::string effectFile;
  // A move is never started here; the fields keep the effect's place for one.
  int32_t moveRemaining = 0;
  int32_t moveTotal = 0;
  int32_t frame = 0;

 private:
  // Another effect started this sound file in this frame (it has not been drawn since).
  bool SoundStartedThisFrame() const;

  void Start();
  float ScreenX() const;
  float ScreenY() const;

  std::string soundFile;
  // Started its sound since the last draw.
  bool soundFresh = false;
};

// The effect a battle announced: still, or flying from its place to its target. Null when there
// is no room for the task.
CCardEffects* SpawnCardEffect(const CardEffectCall& call);
