// The money panel: the player's money and repayment on a frame in the right part of the screen,
// with a calendar tab that bobs beside it and shows the days left in the month. It slides in from
// the right when opened and out again when the host closes it, then deletes itself. The amounts
// live in the game record; changes made through the panel count its figures to the new amount,
// raise a score popup from the figure and, for good news, play the change sound.
#pragma once

#include <cstdint>

#include "base/task.h"
#include "display/figure/figure.h"
#include "display/surface.h"
#include "io/sound.h"

struct DateState;

// The days left in the date's month (its length less the day), 1..31; 1 for a month outside
// 1..12, whose length is unknown.
int32_t DaysLeftInMonth(const DateState& date);

class CMoney : public Task {
 public:
  // Made closed and unseen; Open shows it.
  CMoney();
  CMoney(const CMoney&) = delete;
  CMoney& operator=(const CMoney&) = delete;

  // Held still under a system screen and while unseen.
  void Update() override;
  void Draw() override;
  // Unless opening or open: slides in, the figures at the saved amounts without counting.
  void Open();
  // A positive amount: the money up to its maximum (the sound plays), or down to 0; the
  // repayment up to its maximum, or down to 0 (the sound plays). Sums are taken in 64 bits, so
  // no amount wraps. Each counts its figure and raises a popup of the signed amount.
  void AddMoney(int64_t amount);
  void SubMoney(int64_t amount);
  void AddRepayment(int64_t amount);
  void SubRepayment(int64_t amount);

  CSurface frameImage;
  CSurface tabImage;
  CSurface daysImage;
  CFigure moneyFigure;
  CFigure repaymentFigure;
  CSE changeSound;
  int32_t x = 930;
  int32_t y = 180;
  float slideX = 0.0f;
  // Frames into the current slide, 0..80.
  int32_t frame = 0;
  int32_t frameCounter = 0;
  int32_t daysLeft = 1;
  int32_t rememberedDay = -1;
  int32_t rememberedMonth = -1;
  int32_t state = 1;  // 0 opening or open, 1 made or closing
  bool visible = false;

 private:
  void RefreshDaysLeft();
  // Where the money and the repayment figure stand; their popups start 16 dots up and left.
  int32_t FigureX() const;
  void Popup(int64_t amount, int32_t figureY);
};
