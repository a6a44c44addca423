/*
 * Works out an item card's price and whether it can be chosen, and composes the card in an
 * off-screen picture. The CADVItem constructor settles price, soldOut and selectable from the
 * global game data, and Render later uses the stored values. Render needs an ItemCardPictures that
 * is already loaded, since the background's size becomes the card's. It draws background, texts,
 * marks and overlays in that order, so later layers cover earlier ones.
 */
#include "widgets/shop/adv_item.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "display/blend_mode.h"
#include "display/text/text.h"
#include "kit/draw.h"
#include "kit/graph.h"
#include "settings/save/game_data.h"

namespace {

constexpr int32_t kItemListMode = 0;
constexpr int32_t kBuyMode = 1;
constexpr int32_t kSellMode = 2;
constexpr char kCardFont[] = "源暎ラテミン";
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kGrey = 0x808080;
constexpr uint32_t kDarkBlue = 0x000080;
constexpr uint32_t kLavender = 0x9F9CF2;

// Null when there is no game data or the index lies outside the table; each caller has its own
// fallback.
const ItemData* Record(int32_t index) {
  if (!g_gameData || index < 0 || index >= static_cast<int32_t>(g_gameData->itemTable.size())) {
    return nullptr;
  }
  return &g_gameData->itemTable[static_cast<size_t>(index)];
}

// The shop's entry for the item says it is sold out; an item without one is not.
bool IsSoldOut(const GameSaveRecord& saved, int32_t id) {
  // The first entry with the id decides, even if a later one repeats it.
  for (const ItemShopEntry& entry : saved.shop) {
    if (entry.itemId == id) return entry.soldOut != 0;
  }
  return false;
}

// Card pictures are drawn at card coordinates: the draws add the user's draw offset, which the
// card must not take.
void DrawAt(CSurface& surface, int32_t x, int32_t y) {
  // With a draw offset of 10, x 256 is passed as 246 and lands on 256 once the offset is added.
  surface.Draw(x - DrawOffsetX(), y - DrawOffsetY(), 0, 255);
}

void DrawCardText(const std::string& text, int32_t x, int32_t y, uint32_t colour, uint32_t edge) {
  if (text.empty()) return;
  CText label;
  label.fontName = kCardFont;
  label.SetFontSize(16);
  label.color = colour;
  label.edgeColor = edge;
  label.edge = true;
  label.SetupFont();
  label.SetText(text);
  label.DrawString(static_cast<float>(x - DrawOffsetX()), static_cast<float>(y - DrawOffsetY()),
                   1.0f);
}

}  // namespace

// Selling ignores the factor and halves as an integer, so 101 gives 50. The other modes cut the
// product toward zero: 99 at 1.5 is 148.5 and gives 148.
int32_t ItemCardPrice(int32_t basePrice, int32_t mode, double factor) {
  const double price = mode == kSellMode ? static_cast<double>(basePrice / 2)
                                         : std::trunc(static_cast<double>(basePrice) * factor);
  if (!(price > 0.0)) return 0;  // NaN too
  // Clamped while still a double, because converting a value beyond the range of int32_t is
  // undefined.
  return price >= kMaxItemPrice ? kMaxItemPrice : static_cast<int32_t>(price);
}

std::string FormatYenPrice(int32_t amount) {
  // Negating the lowest int32_t would overflow in 32 bits, so the sign is dropped in 64.
  const int64_t wide = amount;
  const std::string digits = std::to_string(wide < 0 ? -wide : wide);
  std::string grouped;
  for (size_t i = 0; i < digits.size(); ++i) {
    // Counts the digits still to come: 1234567 gets its commas before indexes 1 and 4, giving
    // 1,234,567.
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return std::string("￥") + (wide < 0 ? "-" : "") + grouped;
}

namespace {

// BackgroundIndex and the slots of ItemCardPictures both rely on this order.
constexpr const char* kBackgroundFiles[] = {
    "Parts\\item\\item_recovery.png", "Parts\\item\\item_training.png",
    "Parts\\item\\item_reception.png", "Parts\\item\\item_sell.png",
    "Parts\\item\\item_special.png", "Parts\\item\\item_key.png"};

// Kinds 1 and 2 share the training card; 3 and every unknown kind the reception card.
size_t BackgroundIndex(int32_t kind) {
  switch (kind) {
    case 0:
      return 0;
    case 1:
    case 2:
      return 1;
    case 4:
      return 3;
    case 5:
      return 4;
    case 6:
      return 5;
    default:
      return 2;
  }
}

void LoadIfNamed(CSurface& surface, const std::string& name) {
  if (!name.empty()) surface.Load(false, false, true, name);
}

}  // namespace

const char* ItemCardBackground(int32_t kind) {
  return kBackgroundFiles[BackgroundIndex(kind)];
}

void ItemCardPictures::Load(const ItemMarkFiles& markFiles) {
  for (size_t i = 0; i < backgrounds.size(); ++i) backgrounds[i].Load(false, false, true, kBackgroundFiles[i]);
  priceIcon.Load(false, false, true, "Parts\\item\\icon_price.png");
  soldOut.Load(false, false, true, "Parts\\item\\soldout.png");
  notUse.Load(false, false, true, "Parts\\item\\notuse.png");
  for (size_t i = 0; i < marks.size(); ++i) LoadIfNamed(marks[i], markFiles[i]);
}

CSurface& ItemCardPictures::Background(int32_t kind) {
  return backgrounds[BackgroundIndex(kind)];
}

CADVItem::CADVItem(int32_t recordIndex, int32_t mode, int32_t marks)
    : recordIndex(recordIndex), mode(mode), marks(marks) {
  const ItemData* record = Record(recordIndex);
  // Without a record the price stays 0 and the card cannot be chosen.
  if (!record) {
    selectable = false;
    return;
  }
  const double factor = g_gameData->gameSaveRecord ? g_gameData->GetItemPriceFactor(record->id)
                                                   : 1.0;
  price = ItemCardPrice(record->price, mode, factor);
  soldOut = g_gameData->gameSaveRecord && IsSoldOut(*g_gameData->gameSaveRecord, record->id);
  // From the item list only kind 0 can be chosen; Render makes the same test for its notUse
  // overlay, so the two must change together.
  if (mode == kItemListMode) {
    selectable = record->kind == 0;
  } else {
    selectable = !soldOut;
  }
}

void CADVItem::Render(ItemCardPictures& pictures) {
  const ItemData* record = Record(recordIndex);
  // A missing record is drawn from a default ItemData, which spares the code below any null
  // checks.
  const ItemData empty;
  if (!record) record = &empty;
  const CSurface& background = pictures.Background(record->kind);
  card.CreateScreen(background.loaded ? background.width : 1,
                    background.loaded ? background.height : 1);
  if (card.graph == -1) return;
  // Put back at the end, or the caller's next draws would land on this card.
  const int previous = GetDrawScreen();
  SetDrawScreen(card.graph);
  if (background.loaded) {
    SetDrawBlendMode(kBlendNone, 255);
    DrawGraph(0, 0, background.graph, true);
    // The blend mode was set directly, so the remembered one is dropped before the text and
    // surface draws that follow.
    ForgetBlendCache();
  }
  DrawCardText(record->name, 225, 21, kBlack, kGrey);
  if (mode != kItemListMode) {
    DrawAt(pictures.priceIcon, 256, 104);
    DrawCardText(FormatYenPrice(price), 262, 110, mode == kSellMode ? kDarkBlue : kBlack, kLavender);
  }
  DrawCardText(record->description, 64, 56, kBlack, kLavender);
  static constexpr int32_t kMarkX[kItemMarkCount] = {100, 180, 260};
  for (int32_t bit = 0; bit < kItemMarkCount; ++bit) {
    // Marks of 5 have bits 0 and 2 set, so those two pictures are drawn, at x 100 and 260.
    if (marks & (1 << bit)) DrawAt(pictures.marks[static_cast<size_t>(bit)], kMarkX[bit], 134);
  }
  if (mode == kBuyMode && soldOut) DrawAt(pictures.soldOut, 96, 24);
  if (mode == kItemListMode && record->kind != 0) DrawAt(pictures.notUse, 12, 107);
  SetDrawScreen(previous);
  ForgetBlendCache();
}
