// The single-card reward: one card appears face down, turns over on a click and is added to the
// per-save collection (at its making, so a player who never clicks still has it).
#pragma once

#include <cstdint>

#include "base/task.h"
#include "card/card_live_handle.h"
#include "display/sprite.h"
#include "io/sound.h"

class CCard;

class CCardGet : public Task {
 public:
  static constexpr int32_t kKind = 69;
  static constexpr float kPriority = 3152.0f;

  // A card id without record makes no card, adds nothing and leaves an empty name; the scene
  // then ends on its first update.
  CCardGet(int32_t cardId, int32_t x, int32_t y);
  CCardGet(const CCardGet&) = delete;
  CCardGet& operator=(const CCardGet&) = delete;

  int32_t GetSize() override { return static_cast<int32_t>(sizeof(*this)); }
  void Update() override;
  void Draw() override;

  LiveHandle<CCard> card;
  int32_t x, y;
  // 0 appear, 2 wait for the click that turns the card, 3 wait for the click that takes it.
  int32_t state = 0;
  int32_t frames = 0;
  CSprite effect;
  CSystemSound appearSound;
  CSystemSound turnSound;
};
