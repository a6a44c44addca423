// The modal item screen: buying from the shop, selling owned items, or looking through them. It
// drops in from above with six cards a page, turns pages, and when the player picks a card or
// leaves it rises away and hands the choice to the script in _ITEM, _ITEMNO and _PRICE (all 0
// without a choice). The story's threads and buttons are held while it is open.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/task.h"
#include "display/figure/figure.h"
#include "display/surface.h"
#include "io/plain_button.h"
#include "io/sound.h"
#include "widgets/shop/adv_item.h"
#include "widgets/shop/item_table.h"

inline constexpr int32_t kShopWindowTaskKind = 62;

class CShopWindow : public Task {
 public:
  enum Mode : int32_t { kItemList = 0, kBuy = 1, kSell = 2 };
  static constexpr int32_t kItemsPerPage = 6;
  static constexpr int32_t kSlideFrames = 33;

  // Loads the pictures, buttons and sounds and the item table; holds the story's buttons and
  // threads.
  CShopWindow();
  // The host forgets it.
  ~CShopWindow() override;
  CShopWindow(const CShopWindow&) = delete;
  CShopWindow& operator=(const CShopWindow&) = delete;

  void Update() override;
  void Draw() override;
  void SetBuyMode();
  void SetSellMode();
  void SetItemMode();
  // Starts rising away and hands the choice as it stands to the script; the story goes on.
  void Close();

  // Where card `place` of the page is drawn, before the slide.
  int32_t CardX(int32_t place) const { return cards[static_cast<size_t>(place)].x; }
  int32_t CardY(int32_t place) const { return cards[static_cast<size_t>(place)].y; }
  int32_t CardCount() const { return static_cast<int32_t>(pageItems.size()); }

  int32_t mode = kItemList;
  int32_t page = 0;
  int32_t lastPage = 0;
  // Master record indices of the cards of the page.
  std::vector<int32_t> pageItems;
  std::vector<std::unique_ptr<CADVItem>> pageCards;
  int32_t chosenId = 0;
  int32_t chosenNumber = 0;
  int32_t chosenPrice = 0;
  bool visible = false;
  int32_t state = 0;  // 0 opening or open, 1 closing
  int32_t slideY = 0;
  int32_t frame = 0;
  bool messageWindowShown = false;

  CSurface background;
  std::array<CPlainButton, 10> cards;
  CPlainButton backButton;
  CPlainButton previousButton;
  CPlainButton nextButton;
  CFigure pageFigure;
  CFigure pageCountFigure;
  CSystemSound openSound;
  CSystemSound closeSound;
  CSystemSound soldOutSound;
  ItemTableMarks marks;
  ItemCardPictures cardPictures;

 private:
  void Begin(int32_t newMode);
  void BuildPage();
  // The records the buy mode offers: a non-zero id, a price, and not of the kind that is only
  // sold; in table order.
  std::vector<int32_t> OfferedRecords() const;
  int32_t OwnedCount() const;
  void TurnPage(int32_t step);
  void Choose(int32_t place);
  void Finish();

  // Whether this window still holds the story's threads and buttons.
  bool holdingStory_ = false;
};
