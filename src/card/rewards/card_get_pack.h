// The card pack: several cards rolled from a pool are added to the per-save collection and laid
// out face down; the player turns them one by one or all at once, then a click takes them.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "base/task.h"
#include "card/card_live_handle.h"
#include "display/sprite.h"
#include "io/sound.h"

class CCard;
class CardDeck;
class CSpriteButtonCtrl;

class CCardGetPack : public Task {
 public:
  static constexpr int32_t kKind = 69;
  static constexpr float kPriority = 3154.0f;
  static constexpr int32_t kAllOpenButton = 0;

  // Rolls `count` cards from the pool (the pool's rarity filter and view change). A roll that
  // finds no card (an empty pool) makes no card and adds nothing; a pack without cards ends on
  // its first update.
  CCardGetPack(int32_t count, CardDeck& pool);
  ~CCardGetPack() override;
  CCardGetPack(const CCardGetPack&) = delete;
  CCardGetPack& operator=(const CCardGetPack&) = delete;

  int32_t GetSize() override { return static_cast<int32_t>(sizeof(*this)); }
  void Update() override;
  void Draw() override;

  // Where the i-th of `count` pack cards lies: rows from (-250, -120) and (-250, 120), 250 apart,
  // the second row starting after index count / 2 - 1.
  static std::pair<int32_t, int32_t> Place(int32_t index, int32_t count);

  std::vector<LiveHandle<CCard>> cards;
  // 0 appear, 2 open, 4 take.
  int32_t state = 0;
  int32_t frames = 0;
  CSprite effect;
  CSystemSound appearSound;
  CSystemSound turnSound;
  CSpriteButtonCtrl* buttons = nullptr;

 private:
  void StepOpen();
};
