// The least the story needs of the shop window until the real one exists: a window of its own
// task kind in one of three modes that holds the story while it is open and, once closed, hands
// the player's choice to the script in _ITEM, _ITEMNO and _PRICE. It draws nothing; whoever
// plays the player calls Choose or Close.
#pragma once

#include <cstdint>

#include "base/task.h"

inline constexpr int32_t kShopWindowTaskKind = 62;

class CShopWindow : public Task {
 public:
  enum Mode : int32_t { kItemList = 0, kBuy = 1, kSell = 2 };

  // The script threads stop and the script buttons are locked while it lives.
  CShopWindow();
  // The host forgets it.
  ~CShopWindow() override;
  CShopWindow(const CShopWindow&) = delete;
  CShopWindow& operator=(const CShopWindow&) = delete;

  // Once closed it deletes itself in its next update.
  void Update() override;
  void Draw() override {}
  // A page of the mode: the message window slides away and the three choice variables are 0.
  void SetBuyMode() { Begin(kBuy); }
  void SetSellMode() { Begin(kSell); }
  void SetItemMode() { Begin(kItemList); }
  // The player's pick: the item, its place in the listing and its price; the window closes.
  void Choose(int32_t id, int32_t number, int32_t price);
  // Closes with the choice as it stands (none: all three 0); the story goes on.
  void Close();

  int32_t mode = kItemList;
  int32_t state = 0;  // 0 opening or open, 1 closing
  bool visible = false;
  int32_t chosenId = 0;
  int32_t chosenNumber = 0;
  int32_t chosenPrice = 0;
  bool messageWindowShown = false;

 private:
  void Begin(int32_t newMode);
};
