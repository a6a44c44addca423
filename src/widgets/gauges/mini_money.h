// The small money panel: the player's money alone at the top right. It slides in from the right
// when opened and out again when the host closes it, then deletes itself. Changes made through
// it count its figure to the new amount, raise a score popup and, for a gain, play the change
// sound.
#pragma once

#include <cstdint>

#include "base/task.h"
#include "display/figure/figure.h"
#include "display/surface.h"
#include "io/sound.h"

class CMiniMoney : public Task {
 public:
  // Made closed and unseen; Open shows it.
  CMiniMoney();
  CMiniMoney(const CMiniMoney&) = delete;
  CMiniMoney& operator=(const CMiniMoney&) = delete;

  // Held still under a system screen and while unseen.
  void Update() override;
  void Draw() override;
  // Unless opening or open: slides in, the figure at the saved money without counting.
  void Open();
  // A positive amount: the money up to its maximum (the sound plays), or down to 0, summed in
  // 64 bits; the figure counts and a popup of the signed amount rises.
  void AddMoney(int64_t amount);
  void SubMoney(int64_t amount);

  CSurface panelImage;
  CFigure moneyFigure;
  CSE changeSound;
  float slideX = 0.0f;
  // Frames into the current slide, 0..80.
  int32_t frame = 0;
  int32_t state = 1;  // 0 opening or open, 1 made or closing
  bool visible = false;

 private:
  void Popup(int64_t amount);
};
