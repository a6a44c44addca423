// The roulette: up to 20 face-down cards of three kinds are shown, shuffled and laid out; the
// player picks one and its kind is the result.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "base/task.h"
#include "card/card_live_handle.h"
#include "io/sound.h"

class CCard;

class CCardRoulette : public Task {
 public:
  static constexpr int32_t kKind = 69;
  static constexpr float kPriority = 3152.0f;
  static constexpr int32_t kMaxSlots = 20;

  enum State { kShow = 0, kHide = 1, kShuffle = 2, kChoose = 3, kReveal = 4, kLeave = 5 };

  // count0..count2 entries of kinds 0..2, shuffled with the card shuffle generator; a shuffle
  // move lasts `moveFrames` and `rounds` more shuffles follow the first.
  CCardRoulette(int32_t count0, int32_t count1, int32_t count2, int32_t moveFrames,
                int32_t rounds);
  ~CCardRoulette() override;
  CCardRoulette(const CCardRoulette&) = delete;
  CCardRoulette& operator=(const CCardRoulette&) = delete;

  int32_t GetSize() override { return static_cast<int32_t>(sizeof(*this)); }
  void Update() override;
  void Draw() override {}

  // Where slot i stands after the roulette's making (before any shuffle).
  static std::vector<std::pair<int32_t, int32_t>> Layout(int32_t slotCount);

  int32_t state = kShow;
  int32_t frames = 0;
  // (card, kind) per slot.
  std::vector<std::pair<LiveHandle<CCard>, int32_t>> slots;
  std::vector<std::pair<int32_t, int32_t>> positions;
  int32_t slotCount = 0;
  int32_t moveFrames;
  int32_t rounds;
  // The kind of the picked card, -1 until one is picked. A roulette without entries ends at once
  // with -1: there is nothing to pick.
  int32_t chosenKind = -1;
  CSystemSound shuffleSound;
  CSystemSound turnSound;
  const uint64_t liveSerial;

 private:
  void ForEachCard(void (*action)(CCard&));
  void StepShuffle();
  void StepChoose();
};
