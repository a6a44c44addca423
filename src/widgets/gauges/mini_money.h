// The least the story needs of the small money panel until the real one exists: the money it
// shows, changed through it with a popup of each change, drawing nothing. The host's close puts
// it into its closing state; it then deletes itself.
#pragma once

#include <cstdint>

#include "base/task.h"

class CMiniMoney : public Task {
 public:
  // Made closed and unseen; Open shows it.
  CMiniMoney();
  CMiniMoney(const CMiniMoney&) = delete;
  CMiniMoney& operator=(const CMiniMoney&) = delete;

  void Update() override;
  void Draw() override {}
  // Unless opening or open: opening, with the figure at the saved money.
  void Open();
  // A positive amount: the money up to its maximum, or down to 0, saved and shown as a popup.
  void AddMoney(int64_t amount);
  void SubMoney(int64_t amount);

  int32_t state = 1;  // 0 opening or open, 1 made or closing
  int32_t counter = 0;
  bool visible = false;
  int32_t moneyFigure = 0;
  int64_t lastPopup = 0;
  int32_t popups = 0;
};
