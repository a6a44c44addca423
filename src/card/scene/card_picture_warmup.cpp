/*
 * Spreads the decoding of the battle's pictures over the opening so that the build does not stall
 * on it. Prepare reads both decks and lists each picture name once, Step works through that list
 * from next_ onward, and the sprites made stay in held_ until this object goes.
 */
#include "card/scene/card_picture_warmup.h"

#include <algorithm>
#include <set>

#include "card/card_deck.h"
#include "card/card_master.h"
#include "card/card_services.h"
#include "card/cards/card.h"
#include "card/face_deck.h"
#include "widgets/popups/shared_sprite.h"

// Defined here because the header only declares SharedSprite, and destroying the held pointers
// needs the full type.
CardPictureWarmup::CardPictureWarmup() = default;
CardPictureWarmup::~CardPictureWarmup() = default;

void CardPictureWarmup::Prepare(int32_t playerFaceId, int32_t enemyFaceId) {
  const CardDatabase* database = GetCardDatabase();
  if (!database) return;
  std::set<std::string> seen;
  auto add = [&](const CardData& record) {
    for (std::string& name : CCard::PicturesOf(record)) {
      // The set takes its copy before the name is moved away; the list keeps first-seen order,
      // with a face ahead of its deck.
      if (seen.insert(name).second) names_.push_back(std::move(name));
    }
  };
  const int32_t faces[2] = {playerFaceId, enemyFaceId};
  for (int side = 0; side < 2; ++side) {
    // The board looks the face up again at the build and logs a missing record there.
    const CardData* face = database->FindCardSilently(faces[side]);
    if (!face) continue;
    CardDeck deck;
    LoadFaceDeck(deck, FaceDeckFileName(*face));
    decks_[side] = deck.ids;
    read_[side] = true;
    add(*face);
    for (int32_t id : decks_[side]) {
      if (const CardData* record = database->FindCardSilently(id)) add(*record);
    }
  }
}

void CardPictureWarmup::Step(int32_t frame, int32_t dueFrame) {
  if (Pending() == 0) return;
  // Spread evenly over the updates left; on the last one (or past it) whatever remains.
  const size_t updatesLeft = static_cast<size_t>(std::max(1, dueFrame - frame));
  // Division rounded up, so nothing is left over: 10 pictures with 4 updates left go as 3, 3, 2
  // and 2. With a due frame of 120 the last share falls on frame 119.
  const size_t count = (Pending() + updatesLeft - 1) / updatesLeft;
  for (size_t i = 0; i < count; ++i) {
    held_.push_back(std::make_unique<SharedSprite>(names_[next_++], true));
  }
}

const std::vector<int32_t>* CardPictureWarmup::Deck(int side) const {
  if (side < 0 || side > 1 || !read_[side]) return nullptr;
  return &decks_[side];
}
