// The money, the repayment, the owned items and the shop's per-item state in the game record.
#include <algorithm>
#include <cstdint>

#include "settings/save/game_data.h"

namespace {

// Bounds each loop over the owned items; the last valid position is 593.
inline constexpr int32_t kOwnedItemSlots = 594;
inline constexpr int32_t kShopEntries = 128;

// The sum in 64 bits, then at most the maximum and at least 0: no pair of 32-bit amounts wraps.
int32_t ClampedSum(int32_t value, int64_t amount, int32_t maximum) {
  // The lower bound is applied last, so a negative maximum still gives 0. With a maximum of 1000,
  // 900 plus 500 becomes 1000, and 900 minus 2000 becomes 0.
  const int64_t sum = std::max<int64_t>(std::min<int64_t>(int64_t{value} + amount, maximum), 0);
  return static_cast<int32_t>(sum);
}

// The entry holding the id, else the first free one; null when every entry holds another id.
ItemShopEntry* ShopEntryFor(GameSaveRecord& record, int32_t id) {
  // The whole table is searched for the id before a free entry is considered. Taking the first
  // free entry in a single pass could give an item a second entry while its own sits further back.
  for (ItemShopEntry& entry : record.shop) {
    if (entry.itemId == id) return &entry;
  }
  for (ItemShopEntry& entry : record.shop) {
    if (entry.itemId == 0) return &entry;
  }
  return nullptr;
}

}  // namespace

int32_t CGameData::GetMoney() const {
  return gameSaveRecord->moneyState.money;
}

void CGameData::SetMoney(int32_t money) {
  gameSaveRecord->moneyState.money = money;
}

void CGameData::AddMoney(int64_t amount) {
  MoneyState& state = gameSaveRecord->moneyState;
  // The limit applies to the result, not just to the amount: if SetMoney stored 1500 and the
  // maximum is 1000, adding 10 leaves 1000.
  state.money = ClampedSum(state.money, amount, state.moneyMax);
}

int32_t CGameData::GetRepayment() const {
  return gameSaveRecord->moneyState.repayment;
}

void CGameData::SetRepayment(int32_t repayment) {
  gameSaveRecord->moneyState.repayment = repayment;
}

void CGameData::AddRepayment(int64_t amount) {
  MoneyState& state = gameSaveRecord->moneyState;
  state.repayment = ClampedSum(state.repayment, amount, state.repaymentMax);
}

void CGameData::SetMoneyShown(uint8_t shown) {
  gameSaveRecord->moneyShown = shown;
}

void CGameData::SetMiniMoneyShown(uint8_t shown) {
  gameSaveRecord->miniMoneyShown = shown;
}

void CGameData::AddOwnedItem(int32_t id) {
  // Id 0 marks an empty slot. Ids already present are not looked for, so owning an item twice
  // takes two slots.
  for (int32_t i = 0; i < kOwnedItemSlots; ++i) {
    if (gameSaveRecord->ownedItems[i] == 0) {
      gameSaveRecord->ownedItems[i] = id;
      return;
    }
  }
}

void CGameData::RemoveOwnedItemAt(int32_t position) {
  if (position < 0 || position >= kOwnedItemSlots) return;
  GameSaveRecord& record = *gameSaveRecord;
  for (int32_t i = position; i + 1 < kOwnedItemSlots; ++i) {
    record.ownedItems[i] = record.ownedItems[i + 1];
  }
  // The shift leaves the last slot's old value in place; without this zero, a full list would hold
  // its last item twice.
  record.ownedItems[kOwnedItemSlots - 1] = 0;
}

void CGameData::SetItemSoldOut(int32_t id, bool soldOut) {
  if (ItemShopEntry* entry = ShopEntryFor(*gameSaveRecord, id)) {
    // Must run before the id is stored, because an id of 0 is what shows that the entry is new. It
    // gives the field this call does not set its default.
    if (entry->itemId == 0) entry->priceFactor = 1.0f;
    entry->itemId = id;
    entry->soldOut = soldOut ? 1 : 0;
  }
}

void CGameData::SetItemPriceFactor(int32_t id, float factor) {
  if (ItemShopEntry* entry = ShopEntryFor(*gameSaveRecord, id)) {
    if (entry->itemId == 0) entry->soldOut = 0;
    entry->itemId = id;
    entry->priceFactor = factor;
  }
}

float CGameData::GetItemPriceFactor(int32_t id) const {
  // Searches directly because ShopEntryFor may return a free entry for an unknown id; a read
  // neither claims an entry nor reports a free one's factor for an unlisted item.
  for (int32_t i = 0; i < kShopEntries; ++i) {
    const ItemShopEntry& entry = gameSaveRecord->shop[i];
    if (entry.itemId == id) return entry.priceFactor;
  }
  return 1.0f;
}
