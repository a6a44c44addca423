#include "card/card_deck.h"

#include <algorithm>
#include <unordered_map>

#include "base/files/file_access.h"
#include "base/log.h"
#include "base/rand.h"
#include "card/card_master.h"
#include "card/card_services.h"
#include "settings/settings_json.h"

namespace {

// Highest id that FillAll offers.
constexpr int32_t kLastFillId = 9998;

const CardData* FindSilently(int32_t id) {
  const CardDatabase* database = GetCardDatabase();
  return database ? database->FindCardSilently(id) : nullptr;
}

const CardData* FindLogged(int32_t id) {
  const CardDatabase* database = GetCardDatabase();
  if (database) return database->FindCard(id);
  LogError("ID[%d]のカードデータが見つかりませんでした", id);
  return nullptr;
}

// Removes and returns the first id whose card passes `test`; ids without a record are passed by.
template <class Test>
int32_t TakeFirst(std::vector<int32_t>& ids, Test test) {
  for (auto it = ids.begin(); it != ids.end(); ++it) {
    const CardData* card = FindSilently(*it);
    if (card && test(*card)) {
      int32_t id = *it;
      ids.erase(it);
      return id;
    }
  }
  return 0;
}

}  // namespace

int CardCopyLimit(const CardData& card) {
  if (card.typeFlags & kCardTypeMana) return 20;
  if (card.typeFlags & (kCardTypeCollect | kCardTypeStory)) return 1;
  return 4;
}

bool CardDeck::Contains(int32_t id) const {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

bool CardDeck::RemoveOne(int32_t id) {
  auto found = std::find(ids.begin(), ids.end(), id);
  if (found == ids.end()) return false;
  ids.erase(found);
  return true;
}

void CardDeck::AddCard(int32_t id) {
  if (FindSilently(id)) ids.push_back(id);
  ApplyCopyLimits();
}

void CardDeck::ApplyCopyLimits() {
  std::unordered_map<int32_t, int> copies;
  std::vector<int32_t> kept;
  kept.reserve(ids.size());
  for (int32_t id : ids) {
    const CardData* card = FindLogged(id);
    if (!card) continue;
    if (++copies[id] > CardCopyLimit(*card)) continue;
    kept.push_back(id);
  }
  ids = std::move(kept);
}

void CardDeck::FillAll() {
  ids.clear();
  // Four adds per card, each followed by the limits, leave min(4, limit) copies in id order; the
  // limits are applied once at the end to the same effect, since nothing else is in the list.
  for (int32_t id = 1; id <= kLastFillId; ++id) {
    if (!FindSilently(id)) continue;
    ids.insert(ids.end(), 4, id);
  }
  ApplyCopyLimits();
}

const CardData* CardDeck::CardAt(int32_t n) const {
  if (n < 0 || static_cast<size_t>(n) >= ids.size()) return nullptr;
  return FindLogged(ids[static_cast<size_t>(n)]);
}

void CardDeck::KeepThree() {
  if (ids.size() > 3) ids.resize(3);
}

int32_t CardDeck::TakeFirstCostly() {
  return TakeFirst(ids, [](const CardData& card) { return card.cost >= 5; });
}

int32_t CardDeck::TakeFirstCheapUnit() {
  return TakeFirst(ids, [](const CardData& card) {
    return card.cost == 1 && (card.typeFlags & kCardTypeNeuro) != 0;
  });
}

void CardDeck::RebuildView() {
  view.clear();
  for (int32_t id : ids) {
    // An id without a record cannot be shown; it stays out of the view.
    const CardData* card = FindSilently(id);
    if (!card) continue;
    if (professionFilter != 0 && (card->professionFlags & professionFilter) == 0) continue;
    if (typeFilter != 0 && (card->typeFlags & typeFilter) == 0) continue;
    if (subtypeFilter != 0 && (card->subtypeFlags & subtypeFilter) == 0) continue;
    if (rarityFilter != 0 && card->rarity != rarityFilter) continue;
    if (card->typeFlags & kCardTypeFace) continue;
    view.push_back(id);
  }
}

int32_t CardDeck::RollPackCard() {
  CRand& rand = GetCardRand();
  // Special rare 10 in 200, then origin rare 25 in 200, then rare 50 in 200, else any rarity.
  struct Step {
    int32_t rarity;
    uint32_t chance;
  };
  constexpr Step kSteps[] = {
      {kCardRaritySpecialRare, 10}, {kCardRarityOriginRare, 25}, {kCardRarityRare, 50}};
  bool chosen = false;
  for (const Step& step : kSteps) {
    rarityFilter = step.rarity;
    RebuildView();
    if (rand.Next() % 200 < step.chance) {
      chosen = true;
      break;
    }
  }
  if (!chosen) {
    rarityFilter = 0;
    RebuildView();
  }
  if (view.empty()) return 0;
  return view[rand.Next() % view.size()];
}

bool CardDeck::LoadJson(const std::string& path) {
  if (!FileExists(path, true)) return false;
  CFile file;
  if (file.Read(path)) {
    LogError("%s 読み込みに失敗しました", path.c_str());
    return false;
  }
  return ParseJson(file.data, static_cast<size_t>(file.size), path);
}

bool CardDeck::ParseJson(const char* text, size_t size, const std::string& what) {
  // Read into a copy, so a damaged file leaves the deck as it was; a list that could not be
  // saved again is refused too.
  CardDeck loaded;
  loaded.title = title;
  loaded.version = version;
  loaded.type = type;
  loaded.ids = ids;
  bool parsed = ParseSettingsText(text, size, what, [&](JsonIn& in) {
    ReadMember(in, "title", loaded.title);
    ReadMember(in, "version", loaded.version);
    ReadMember(in, "type", loaded.type);
    ReadArrayMember(in, "deck", loaded.ids, kMaxCardDeckIds);
  });
  if (!parsed || !CanBeSavedAgain(loaded.BuildJson(), what)) {
    LogError("%s 読み込みに失敗しました", what.c_str());
    return false;
  }
  title = std::move(loaded.title);
  version = loaded.version;
  type = loaded.type;
  ids = std::move(loaded.ids);
  return true;
}

std::string CardDeck::BuildJson() const {
  return BuildSettingsText([&](JsonOut& out) {
    WriteMember(out, "title", title);
    WriteMember(out, "version", version);
    WriteMember(out, "type", type);
    WriteArrayMember(out, "deck", ids);
  });
}

bool CardDeck::SaveJson(const std::string& path) const {
  return SaveSettingsFile(path, BuildJson());
}
