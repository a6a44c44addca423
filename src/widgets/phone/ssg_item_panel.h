// The item panel: a phone picture that swings in at the right edge, lists the items the player
// holds as buttons, and sends the main script thread to an item's label (or the default label)
// when one is used. What it lists lives in the game record; the record's shown flag is set while
// a panel is open, so a save made meanwhile brings the panel back. A panel that was closed or
// used gives the flag up at once: a save made while it darkens and swings out must not bring
// back a panel that the story has already closed, and that nothing would close again.
#pragma once

#include <cstdint>

#include "base/task.h"
#include "display/surface.h"
#include "io/sound.h"

class CSpriteButtonCtrl;

class CAdvEffectSSGItem : public Task {
 public:
  static constexpr int32_t kKind = 65;
  static constexpr float kPriority = 3185.0f;
  static constexpr int32_t kBaseX = 962;
  static constexpr int32_t kBaseY = 0;
  static constexpr int32_t kStepFrames = 30;
  enum State : int32_t { kOpening = 0, kOpen = 1, kDecided = 2, kDark = 3, kClosing = 4 };

  // Loads its pictures and sounds, plays the open sound and sets the record's shown flag.
  CAdvEffectSSGItem();
  // Gives up the shown flag when it still holds it.
  ~CAdvEffectSSGItem() override;
  CAdvEffectSSGItem(const CAdvEffectSSGItem&) = delete;
  CAdvEffectSSGItem& operator=(const CAdvEffectSSGItem&) = delete;

  void Update() override;
  void Draw() override;
  // The buttons go at once; the panel darkens, swings out and deletes itself.
  void Close();
  // Every panel goes at once, those swinging out too (a new game).
  static void DeleteAll();
  // Whether this panel keeps the record's shown flag: while it opens and while it is open.
  bool HoldsShownFlag() const { return state < kDecided; }

  int32_t slideX = 0;
  int32_t slideY = 0;
  int32_t counter = 0;
  int32_t state = kOpening;
  float angle = 1.0f;
  CSurface lit;
  CSurface dark;
  CSE openSound;
  CSE closeSound;
  CSE clickSound;
  CSpriteButtonCtrl* buttons = nullptr;

 private:
  void BuildButtons();
  // The item the player chose: the main thread jumps to its label or the default one.
  void Use(int32_t index);
  void DeleteButtons();
  // The buttons go, the panel darkens with its sounds and gives up the shown flag.
  void Retire();
  // Clears the record's shown flag unless a newer panel holds it.
  void ReleaseShownFlag();
  void DrawSwinging();
};
