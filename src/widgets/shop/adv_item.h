// One item card of the shop window, rendered once into a picture of its background's size: the
// kind's background, the name, the price (buy and sell), the description, the marks, and what
// keeps the card from being chosen (sold out, or not usable from the item list).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "display/surface.h"
#include "widgets/shop/item_table.h"

// The largest price a card shows or hands to the script.
inline constexpr int32_t kMaxItemPrice = 999999999;

// A card's price: half the base price (toward zero) when selling, else the base price times the
// shop's factor; either way within 0..kMaxItemPrice. The product is taken in double, so a factor
// up to the shop's cap cannot overflow before the clamp.
int32_t ItemCardPrice(int32_t basePrice, int32_t mode, double factor);
// "￥" and the amount with a comma before every group of three digits ("-" first when negative).
std::string FormatYenPrice(int32_t amount);
// The card background of an item kind under "Parts\item\".
const char* ItemCardBackground(int32_t kind);

// The pictures every card draws from, loaded once by the window that shows the cards, so a
// missing one is reported once and not at every page.
struct ItemCardPictures {
  void Load(const ItemMarkFiles& markFiles);
  CSurface& Background(int32_t kind);

  std::array<CSurface, 6> backgrounds;  // recovery, training, reception, sell, special, key
  CSurface priceIcon;
  CSurface soldOut;
  CSurface notUse;
  std::array<CSurface, kItemMarkCount> marks;
};

class CADVItem {
 public:
  // The card of master record `recordIndex` (0..127) in the shop mode (0 item list, 1 buy,
  // 2 sell) with the record's marks (bits 0..2); the price and whether it can be chosen are
  // worked out at once, the picture by Render.
  CADVItem(int32_t recordIndex, int32_t mode, int32_t marks);
  CADVItem(const CADVItem&) = delete;
  CADVItem& operator=(const CADVItem&) = delete;

  // Draws the card into `card` (a cleared screen of the background's size; 1 x 1 when the
  // background is missing). The current draw screen is kept.
  void Render(ItemCardPictures& pictures);

  int32_t recordIndex = 0;
  int32_t mode = 0;
  int32_t marks = 0;
  int32_t price = 0;
  bool selectable = true;
  bool soldOut = false;
  CSurface card;
};
