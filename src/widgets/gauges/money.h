// The least the story needs of the money panel until the real one exists: the money and the
// repayment it shows, changed through it with a popup of each change, drawing nothing. The
// host's close puts it into its closing state; it then deletes itself.
#pragma once

#include <cstdint>

#include "base/task.h"

class CMoney : public Task {
 public:
  // Made closed and unseen; Open shows it.
  CMoney();
  CMoney(const CMoney&) = delete;
  CMoney& operator=(const CMoney&) = delete;

  void Update() override;
  void Draw() override {}
  // Unless opening or open: opening, with the figures at the saved amounts.
  void Open();
  // A positive amount: the money up to its maximum, or down to 0; the repayment likewise. Each
  // writes the saved amounts and shows the change as a popup.
  void AddMoney(int64_t amount);
  void SubMoney(int64_t amount);
  void AddRepayment(int64_t amount);
  void SubRepayment(int64_t amount);

  int32_t state = 1;  // 0 opening or open, 1 made or closing
  int32_t counter = 0;
  bool visible = false;
  int32_t moneyFigure = 0;
  int32_t repaymentFigure = 0;
  // The last popup's signed amount and the popups shown.
  int64_t lastPopup = 0;
  int32_t popups = 0;
};
