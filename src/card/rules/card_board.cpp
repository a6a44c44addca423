/*
 * Plays one side of a battle: its deck, hand, field and stones, and the choices of the automatic
 * player. Update is the frame: it takes the side's action, resolves triggers, grants link cards,
 * lays out cards, clears destroyed ones, attacks, charges stones and checks for defeat, in an
 * order the rules depend on. Cards pass from deck to hand to field as pointers to states made by
 * the arena, so leaving a list does not free a card. Attacks queue damage on the cards, which land
 * it in their own step and report back through event and removed.
 */
#include "card/rules/card_board.h"

#include <algorithm>

#include "base/log.h"
#include "card/card_master.h"
#include "card/face_deck.h"
#include "card/rules/card_arena.h"
#include "card/rules/card_battle_sink.h"
#include "card/rules/card_battle_state.h"
#include "card/rules/card_phrases.h"
#include "card/rules/card_random.h"

namespace {

constexpr const char* kEffectBurn = "card\\effect\\lumora\\cure4.efk";
constexpr const char* kSoundBurn = "card\\se\\魔法の波動１.ogg";
constexpr const char* kEffectDrawn = "card\\effect\\lumora\\Cure1.efk";
constexpr const char* kEffectBlock = "card\\effect\\lumora\\blow6.efk";
constexpr const char* kSoundBlock = "card\\se\\中国っぽい剣１.ogg";
constexpr const char* kEffectStrike = "card\\effect\\lumora\\blow7.efk";
constexpr const char* kSoundStrike = "card\\se\\ズバッと斬る１.ogg";
constexpr const char* kEffectMoveHeal = "card\\effect\\lumora\\moveHeal.efk";

constexpr float kHandScale = 0.3f;
constexpr float kFieldScale = 0.35f;
constexpr float kFaceScale = 0.55f;
constexpr int32_t kLayoutMoveFrames = 60;
constexpr int32_t kAttackFrames = 60;
constexpr int32_t kAfterAttackWait = 120;
constexpr int32_t kRefillFlashFrames = 120;
constexpr int32_t kTravelFrames = 15;

constexpr uint32_t kProfessionRose = 0x4;
constexpr uint32_t kProfessionFinis = 0x40;

// Compares pointers without reading the card, and leaves the list as it is when the card is not in
// it.
template <typename List>
void EraseCard(List& list, const CardBattleState* card) {
  list.erase(std::remove(list.begin(), list.end(), card), list.end());
}

bool Contains(const std::vector<CardBattleState*>& list, const CardBattleState* card) {
  return std::find(list.begin(), list.end(), card) != list.end();
}

bool HasWord(const CardBattleState* card, CardWord word) {
  return card->record && card->record->HasActivate(CardWordText(word));
}

}  // namespace

CardBoard::CardBoard(const CardBattleLinks& links, int boardSide) : links_(links) {
  side = boardSide;
  isAutomatic = boardSide == 0 ? 0 : 1;
}

// Returns null for an unknown id or without an arena, so callers must test the result.
CardBattleState* CardBoard::MakeCard(int32_t cardId, int32_t x, int32_t y, float scale) {
  // FindCard logs an id without a record; such an id makes no card.
  const CardData* record = links_.database ? links_.database->FindCard(cardId) : nullptr;
  if (!record || !links_.arena) return nullptr;
  return links_.arena->Create(*record, x, y, scale);
}

void CardBoard::SetFace(int32_t cardId, const std::vector<int32_t>* readDeck) {
  faceRecord = links_.database ? links_.database->FindCard(cardId) : nullptr;
  // An unknown id leaves the deck untouched.
  if (!faceRecord) return;
  if (readDeck) {
    deck.ids = *readDeck;
  } else {
    LoadFaceDeck(deck, FaceDeckFileName(*faceRecord));
  }
  // DrawCard takes ids from the back, so this shuffle settles the order of the plain draws.
  if (links_.shuffle) ShuffleCardIds(deck.ids, *links_.shuffle);
}

void CardBoard::ReplaceDeck(const std::string& path) {
  LoadBattleDeck(deck, path);
  if (links_.shuffle) ShuffleCardIds(deck.ids, *links_.shuffle);
}

void CardBoard::DealOpeningHand(int32_t handRowY, int32_t direction) {
  (void)direction;
  handY = handRowY;
  handX = 0;
  // Needs the deck filled and deckX and deckY set, as the cards are created there; LayOutHand
  // later slides them into the row.
  for (int i = 0; i < 3; ++i) DrawCard(0, 0, false, 0);
  RefillStones(3);
}

void CardBoard::PlaceFaceCard(int32_t x, int32_t y, int32_t cardId, int32_t hp) {
  CardBattleState* face = MakeCard(cardId, x, y, kFaceScale);
  if (!face) return;
  const CardData& record = *face->record;
  // These professions start with a furnace in play. The forced draw puts it at the back of the
  // hand, hence the index size - 1, and it is played free. This happens before the face joins the
  // field, so the furnace precedes it there.
  if (record.professionFlags & (kProfessionRose | kProfessionFinis)) {
    if (DrawCard(0, kCardIdFurnace, true, 0)) {
      PlayFromHand(static_cast<int32_t>(hand.size()) - 1, true);
    }
  }
  if (record.point != 0) {
    // A point past the row of stones would address stones that do not exist.
    stoneSlots = std::clamp(record.point, 1, kCardMaxStoneSlots);
    for (int32_t i = 0; i < stoneSlots; ++i) stones[static_cast<size_t>(i)] = kCardStoneReady;
  }
  // An hp of 0 keeps the toughness from the record. faceStartHp is taken after this override.
  if (hp != 0) face->SetToughness(hp);
  faceStartHp = face->toughness;
  face->motion.ShowFront(0);
  face->onField = true;
  // The face enters without PlayFromHand, so its event stays 0 and no arrival trigger runs for it.
  field.push_back(face);
  hasFace = true;
}

// Only starts the fade; the caller has already taken the card out of its list.
void CardBoard::Burn(CardBattleState* card) {
  card->SpawnEffect(0, kEffectBurn, kSoundBurn);
  card->FadeAway(60);
}

void CardBoard::Vanish(CardBattleState* card) {
  card->PlayLossEffect();
}

// Picks the card in one of three ways: a given cardId is created without touching the deck, a
// typeMask picks at random among the matching deck cards, and otherwise the last deck id is taken.
// Unless forced, an empty deck refuses even a given cardId.
bool CardBoard::DrawCard(uint32_t typeMask, int32_t cardId, bool forced, uint32_t subtypeMask) {
  if (!forced && deck.ids.empty()) return false;
  if (hand.size() >= kCardHandLimit) {
    // New cards join at the back, so the front one is the oldest.
    CardBattleState* oldest = hand.front();
    hand.erase(hand.begin());
    Burn(oldest);
  }
  int32_t drawId = cardId;
  if (drawId == 0) {
    if (typeMask != 0) {
      // The other filters are cleared so that settings from an earlier use cannot narrow this
      // search.
      deck.professionFilter = 0;
      deck.rarityFilter = 0;
      deck.typeFilter = typeMask;
      deck.subtypeFilter = subtypeMask;
      deck.RebuildView();
      if (deck.view.empty()) return false;
      // Only the filtered view is shuffled, so the deck keeps its order. The drawn id is then
      // taken out of the deck as well, or it could be drawn again.
      if (links_.shuffle) ShuffleCardIds(deck.view, *links_.shuffle);
      drawId = deck.view.back();
      deck.RemoveOne(drawId);
    } else {
      if (deck.ids.empty()) return false;
      drawId = deck.ids.back();
      deck.ids.pop_back();
    }
  }
  CardBattleState* card = MakeCard(drawId, deckX, deckY, kHandScale);
  if (!card) return false;
  // Cards start back side up. The player's card turns over in the hand, while the opponent's stays
  // hidden until PlayFromHand shows its front.
  card->motion.side = 1;
  if (side == 0) {
    card->motion.Flip(60);
    card->clickable = true;
  }
  hand.push_back(card);
  if (links_.sink) {
    links_.sink->OnBoardSound(side, kCardSoundCard);
    CardEffectCall call;
    call.x = call.toX = static_cast<float>(deckX);
    call.y = call.toY = static_cast<float>(deckY);
    call.effect = kEffectDrawn;
    links_.sink->OnEffect(call);
  }
  return true;
}

bool CardBoard::DrawPaid() {
  if (ReadyStones() < 1) return false;
  if (!DrawCard(0, 0, false, 0)) return false;
  if (links_.sink) links_.sink->OnBoardSound(side, kCardSoundDrop);
  // Paid after the draw has succeeded, so a failed draw costs nothing.
  SpendStones(1);
  return true;
}

bool CardBoard::PlayFromHand(int32_t index, bool free) {
  const bool badIndex = index < 0 || static_cast<size_t>(index) >= hand.size();
  // badIndex is tested before the cost, so hand is not read out of range. Only the player's side
  // hears the refusal.
  if (field.size() >= kCardFieldLimit || badIndex ||
      (!free && ReadyStones() < hand[static_cast<size_t>(index)]->cost)) {
    if (side == 0 && links_.sink) links_.sink->OnBoardSound(side, kCardSoundDisable);
    return false;
  }
  CardBattleState* card = hand[static_cast<size_t>(index)];
  if (!free) SpendStones(card->cost);
  if (links_.sink) links_.sink->OnBoardSound(side, kCardSoundSortie);
  card->onField = true;
  card->clickable = true;
  // For 30 frames the card's meters stand still, and it cannot block or count toward a link.
  card->wait = 30;
  if (card->motion.side == 1) card->motion.ShowFront(30);
  // Starts the arrival chain: the card's step turns 1 into 2 when its move is over, and
  // HandleEvents then runs the summon triggers.
  card->event = 1;
  card->InitCountdown();
  card->motion.ScaleTo(kFieldScale, kFieldScale, 30);
  field.push_back(card);
  hand.erase(hand.begin() + index);
  if (links_.sink) links_.sink->OnBoardSound(side, kCardSoundCard);

  // Abilities can change the field while they resolve, so the loop walks a copy and checks that
  // each card is still there.
  const std::vector<CardBattleState*> others = field;
  for (CardBattleState* other : others) {
    if (other == card || !Contains(field, other) || !HasWord(other, kWordChainCharge)) continue;
    ResolveAbility(other, nullptr);
    SettleAfterAbility(other);
  }
  // Used up by the first unit played; other cards leave it set for a later one.
  if (chargeNextUnit && card->IsUnit()) {
    card->ApplyCharge(9999);
    chargeNextUnit = false;
  }
  return true;
}

void CardBoard::ReturnToHand(int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= field.size()) return;
  CardBattleState* card = field[static_cast<size_t>(index)];
  // A face cannot return to the hand, since CheckDefeat takes a missing face as a loss.
  if (card->IsFace()) return;
  field.erase(field.begin() + index);
  // The hand holds at most 7: a full hand burns its oldest card, as a draw does.
  if (hand.size() >= kCardHandLimit) {
    CardBattleState* oldest = hand.front();
    hand.erase(hand.begin());
    Burn(oldest);
  }
  hand.push_back(card);
  if (links_.sink) links_.sink->OnBoardSound(side, kCardSoundCard);
  card->SpawnEffect(0, kEffectBurn, kSoundBurn);
  card->onField = false;
  // Drops any pending trigger; playing the card again starts from event 1.
  card->event = 0;
  if (side == 0) {
    card->motion.ShowFront(60);
  } else {
    card->motion.ShowBack(60);
  }
  card->motion.ScaleTo(kHandScale, kHandScale, 60);
}

// Decides whether a card stays after its ability ran, and returns true when it has left the field,
// so callers must then stop using its field index.
bool CardBoard::SettleAfterAbility(CardBattleState* card) {
  // A card its own abilities took off the field has left already.
  if (!Contains(field, card)) return true;
  const uint32_t type = card->TypeFlags();
  const bool furnace = card->Id() == kCardIdFurnace;
  // An alma card pays 1 toughness per use and stays. Starting at 3 with no other changes it
  // resolves three times: 3 falls to 2, 2 falls to 1, and at 1 it leaves through the branch below.
  // The furnace is exempt from both branches.
  if ((type & kCardTypeAlma) && !furnace && card->toughness > 1) {
    card->TakeDamage(1, 15);
    card->InitCountdown();
    return false;
  }
  if ((type & (kCardTypeMagia | kCardTypeAlma | kCardTypeMana)) && !furnace) {
    card->FadeAway(60);
    RemoveFromField(card);
    return true;
  }
  return false;
}

int32_t CardBoard::ReadyStones() const {
  int32_t ready = 0;
  for (int32_t i = 0; i < stoneSlots; ++i) {
    // Exact float comparison works because a full stone is assigned this constant and not reached
    // by adding.
    if (stones[static_cast<size_t>(i)] == kCardStoneReady) ++ready;
  }
  return ready;
}

bool CardBoard::SpendStones(int32_t n) {
  // The whole price is checked before any stone is emptied, so a refused payment changes nothing.
  if (n <= 0 || ReadyStones() < n) return false;
  for (int32_t i = 0; i < stoneSlots && n > 0; ++i) {
    float& stone = stones[static_cast<size_t>(i)];
    if (stone == kCardStoneReady) {
      stone = 0.0f;
      --n;
    }
  }
  return true;
}

int32_t CardBoard::SpendAllStones() {
  int32_t spent = 0;
  for (int32_t i = 0; i < stoneSlots; ++i) {
    float& stone = stones[static_cast<size_t>(i)];
    if (stone == kCardStoneReady) {
      stone = 0.0f;
      ++spent;
    }
  }
  return spent;
}

void CardBoard::RefillStones(int32_t n) {
  for (int32_t i = 0; i < stoneSlots && n > 0; ++i) {
    float& stone = stones[static_cast<size_t>(i)];
    // A partly charged stone uses up one refill just like an empty one; lower slots go first.
    if (stone != kCardStoneReady) {
      stone = kCardStoneReady;
      --n;
    }
  }
  refillFlash = kRefillFlashFrames;
}

void CardBoard::AddStoneSlot() {
  refillFlash = kRefillFlashFrames;
  if (stoneSlots < kCardMaxStoneSlots) ++stoneSlots;
}

CardBattleState* CardBoard::FaceCard() const {
  for (CardBattleState* card : field) {
    if (card->IsFace()) return card;
  }
  return nullptr;
}

CardBattleState* CardBoard::FurnaceCard() const {
  for (CardBattleState* card : field) {
    if (card->Id() == kCardIdFurnace) return card;
  }
  return nullptr;
}

int32_t CardBoard::UnitCount() const {
  return static_cast<int32_t>(
      std::count_if(field.begin(), field.end(), [](const auto* c) { return c->IsUnit(); }));
}

int32_t CardBoard::UnitCountOfSubtype(uint32_t subtype) const {
  return static_cast<int32_t>(std::count_if(field.begin(), field.end(), [subtype](const auto* c) {
    return c->IsUnit() && (c->SubtypeFlags() & subtype) != 0;
  }));
}

int32_t CardBoard::MiraclesInHand() const {
  return static_cast<int32_t>(std::count_if(
      hand.begin(), hand.end(), [](const auto* c) { return c->Id() == kCardIdMiracle; }));
}

void CardBoard::Forget(const CardBattleState* card) {
  EraseCard(hand, card);
  EraseCard(field, card);
}

bool CardBoard::Holds(const CardBattleState* card) const {
  return Contains(hand, card) || Contains(field, card);
}

void CardBoard::RemoveFromField(const CardBattleState* card) {
  EraseCard(field, card);
}

void CardBoard::RemoveFromHand(const CardBattleState* card) {
  EraseCard(hand, card);
}

// --- the frame ---

void CardBoard::Update() {
  // Once either side has lost, both boards stand still.
  if (defeated || (opponent && opponent->defeated)) return;
  if (side == 0) {
    if (fastButtonClicked) {
      fastMode = !fastMode;
      if (links_.sink) links_.sink->OnBoardSound(side, kCardSoundDrop);
    }
    fastButtonLit = fastMode || fastForwardHeld;
  }
  ++frameCounter;
  if (isAutomatic) {
    RunAutomaticPlayer();
  } else {
    RunPlayerActions();
  }
  // Clicks are cleared after the actions have read them, so one click acts once.
  fastButtonClicked = false;
  deckButtonClicked = false;
  // Must precede RemoveDestroyed: a destroyed card has to be on the field for its last triggers to
  // run.
  HandleEvents();
  GrantLinks();
  LayOutHand();
  // Runs before the layout, so gaps close at once, and before Attack, so cards already destroyed
  // do not strike. A destroyed face leaves here and CheckDefeat finds it missing in the same
  // update.
  RemoveDestroyed();
  LayOutField();
  Attack();
  ChargeStones();
  CheckDefeat();
}

void CardBoard::RunPlayerActions() {
  for (size_t i = 0; i < hand.size(); ++i) {
    // At most one card is played per frame, since a play shifts the hand's indices. A refused card
    // lets the loop try the next clicked one.
    if (hand[i]->clicked && PlayFromHand(static_cast<int32_t>(i), false)) break;
  }
  if (deckButtonClicked) DrawPaid();
}

void CardBoard::RunAutomaticPlayer() {
  ++aiCounter;
  // It acts on every 61st update. The paths below that set the counter to 30 shorten the next
  // pause to 31 updates.
  if (aiCounter <= 60) return;
  if (hand.size() <= 3 && ReadyStones() > 0) DrawPaid();
  aiCounter = 0;
  // With nothing in hand there is nothing to choose from.
  if (hand.empty()) return;
  // Of two or more cards the newest is never chosen.
  const size_t index = hand.size() == 1 || !links_.rand
                           ? 0
                           : DrawModulo(*links_.rand, static_cast<uint32_t>(hand.size() - 1));
  CardBattleState* card = hand[index];
  // A mana card is held back while the row of stones has its maximum length.
  if ((card->TypeFlags() & kCardTypeMana) && stoneSlots == kCardMaxStoneSlots) {
    aiCounter = 30;
    return;
  }
  if (!PlayFromHand(static_cast<int32_t>(index), false)) {
    aiCounter = 30;
    const uint32_t roll = links_.rand ? links_.rand->Next() % 100 : 99;
    // After a refused play it draws in half of the cases, and only with two or more stones ready,
    // so at least one remains. Without a random source the roll is 99 and this draw is skipped.
    if (roll < 50 && hand.size() < kCardHandLimit && ReadyStones() > 1) DrawPaid();
  }
}

void CardBoard::ResolveTrigger(CardBattleState* card, int word, bool* left) {
  // Once an earlier trigger took the card off the field, its later triggers are skipped.
  if (*left || !HasWord(card, static_cast<CardWord>(word))) return;
  ResolveAbility(card, nullptr);
  if (SettleAfterAbility(card)) *left = true;
}

void CardBoard::HandleEvents() {
  for (size_t i = 0; i < field.size(); ++i) {
    CardBattleState* card = field[i];
    bool left = false;
    switch (card->event) {
      case 2:
        // Here and in the other cases the event turns odd before its triggers run, so they fire
        // once.
        card->event = 3;
        ResolveTrigger(card, kWordSummonCharge, &left);
        ResolveTrigger(card, kWordBurst, &left);
        break;
      case 10:
        card->event = 11;
        ResolveTrigger(card, kWordCountdown, &left);
        break;
      case 12:
        card->event = 13;
        ResolveTrigger(card, kWordLastEnchant, &left);
        ResolveTrigger(card, kWordRegenerate, &left);
        break;
      case 4:
        // Only marked as handled: Attack itself resolves the attacker's active chase before the
        // strike.
        card->event = 5;
        break;
      case 6:
        card->event = 7;
        ResolveTrigger(card, kWordActiveChase, &left);
        break;
      default:
        break;
    }
    // The departed card shifted the field's indices, so the loop ends for this frame.
    if (left) return;
  }
}

void CardBoard::GrantLinks() {
  if (!links_.linkCards || !links_.database) return;
  const std::vector<CardData>& cards = links_.database->Cards();
  for (size_t index : *links_.linkCards) {
    if (index >= cards.size()) continue;
    const CardData& linked = cards[index];
    const CardLink& rule = linked.deckLinks.front();
    std::vector<CardBattleState*> matched;
    for (int32_t id : {rule.id1, rule.id2, rule.id3}) {
      for (CardBattleState* card : field) {
        // Each id of the rule takes the first card on the field that is active and past its wait.
        if (card->Id() == id && card->onField && card->wait == 0) {
          matched.push_back(card);
          break;
        }
      }
    }
    const int32_t count = static_cast<int32_t>(matched.size());
    // All cards the rule names must be present: with idCount 3, two matches are not enough.
    if (count < 2 || count != rule.idCount) continue;
    if (std::find(grantedLinks.begin(), grantedLinks.end(), index) != grantedLinks.end()) continue;
    // The linked card is created directly, not taken from the deck, and may push the oldest card
    // out of a full hand. Recording the index below grants each link once.
    DrawCard(0, linked.id, true, 0);
    grantedLinks.push_back(index);
    for (CardBattleState* card : matched) card->PlayPowerPlayer();
  }
}

void CardBoard::LayOutHand() {
  const int32_t n = static_cast<int32_t>(hand.size());
  for (int32_t i = 0; i < n; ++i) {
    CardBattleState* card = hand[static_cast<size_t>(i)];
    // Centres the row on handX, 100 apart: three cards stand at -100, 0 and 100, four at -150,
    // -50, 50 and 150.
    const int32_t x = handX + 100 * i - (100 * n - 100) / 2;
    const int32_t y = handY;
    // A moving card finishes its current move first and is corrected in a later frame.
    if ((card->motion.x != x || card->motion.y != y) && !card->motion.IsMoving()) {
      card->motion.MoveTo(kLayoutMoveFrames, x, y);
    }
  }
}

void CardBoard::RemoveDestroyed() {
  for (size_t i = 0; i < field.size();) {
    CardBattleState* card = field[i];
    if (card->removed) {
      Vanish(card);
      field.erase(field.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
}

void CardBoard::LayOutField() {
  int32_t m = 0;
  for (CardBattleState* card : field) {
    // Faces keep the place PlaceFaceCard gave them and take no slot in the row.
    if (!card->IsFace()) ++m;
  }
  int32_t i = 0;
  for (CardBattleState* card : field) {
    if (card->IsFace()) continue;
    // Slots are 140 apart around fieldX: two cards stand at -70 and 70, three at -140, 0 and 140.
    const int32_t x = fieldX + (140 - 140 * m) / 2 + 140 * i;
    const int32_t y = fieldY;
    ++i;
    if ((card->motion.x != x || card->motion.y != y) && !card->motion.IsMoving()) {
      card->motion.MoveTo(kLayoutMoveFrames, x, y);
    }
  }
}

// A living face always comes first. Without one, the newest active card past its wait is chosen,
// and null means there is nothing to attack.
CardBattleState* CardBoard::AttackTarget() const {
  for (auto it = field.rbegin(); it != field.rend(); ++it) {
    if ((*it)->IsFace() && (*it)->toughness > 0) return *it;
  }
  for (auto it = field.rbegin(); it != field.rend(); ++it) {
    if ((*it)->onField && (*it)->wait == 0 && (*it)->toughness > 0) return *it;
  }
  return nullptr;
}

CardBattleState* CardBoard::Blocker() const {
  for (auto it = field.rbegin(); it != field.rend(); ++it) {
    const CardBattleState* card = *it;
    if (card->onField && card->wait == 0 && card->blockMeter >= kCardMeterFull &&
        card->toughness > 0) {
      return *it;
    }
  }
  return nullptr;
}

// Carries out at most one attack per update, by the first card in field order with a full meter;
// other ready cards keep their meters for later frames. Hits are queued to land when the 60-frame
// move ends.
void CardBoard::Attack() {
  if (!opponent) return;
  CardBattleState* attacker = nullptr;
  CardBattleState* target = nullptr;
  for (CardBattleState* card : field) {
    if (card->IsFace() || card->attackMeter < kCardMeterFull) continue;
    target = opponent->AttackTarget();
    if (target) {
      attacker = card;
      break;
    }
  }
  if (!attacker) return;
  if (HasWord(attacker, kWordActiveChase)) {
    ResolveAbility(attacker, nullptr);
    // The ability may have used up the attacker, and then the strike is dropped.
    if (SettleAfterAbility(attacker)) return;
  }
  CardBattleSink* sink = links_.sink;
  float destX = static_cast<float>(target->motion.x);
  float destY = static_cast<float>(target->motion.y);
  if (target->IsFace()) {
    // Only an attack on a face can be blocked, and shadow assault passes every blocker.
    CardBattleState* blocker = attacker->shadowAssault == 0 ? opponent->Blocker() : nullptr;
    if (blocker) {
      const float faceX = static_cast<float>(target->motion.x);
      const float faceY = static_cast<float>(target->motion.y);
      if (sink) {
        CardEffectCall call;
        call.x = call.toX = 0.9f * faceX;
        call.y = call.toY = 0.9f * faceY;
        call.delay = 50;
        call.effect = kEffectBlock;
        call.sound = kSoundBlock;
        sink->OnEffect(call);
      }
      // The blocker steps in front of its face. Positions are relative to the screen centre, so
      // for a face at (500, 220) it stands near (450, 198) and the attacker stops near (350, 154).
      blocker->motion.MoveTo(kAttackFrames, static_cast<int32_t>(0.9f * faceX),
                             static_cast<int32_t>(0.9f * faceY));
      // Blocking uses up both meters, so the blocker can neither attack nor block until they
      // refill after the wait.
      blocker->attackMeter = blocker->blockMeter = 0.0f;
      blocker->wait = kAfterAttackWait;
      blocker->event = 6;
      // The blocker hits back with its own power. Because target becomes the blocker below, the
      // face takes nothing from this attack.
      attacker->TakeDamage(blocker->power, kAttackFrames);
      destX = 0.7f * faceX;
      destY = 0.7f * faceY;
      target = blocker;
    } else {
      // Counters answer only an unblocked attack on the face, and receive the attacker as their
      // second argument. The copy guards against abilities that change the opponent's field.
      const std::vector<CardBattleState*> counters = opponent->field;
      for (CardBattleState* card : counters) {
        if (!Contains(opponent->field, card) || !HasWord(card, kWordCounter)) continue;
        opponent->ResolveAbility(card, attacker);
        opponent->SettleAfterAbility(card);
      }
    }
  }
  if (sink) {
    sink->OnBoardSound(side, kCardSoundMove);
    CardEffectCall call;
    call.x = call.toX = destX;
    call.y = call.toY = destY;
    call.delay = kAttackFrames;
    call.effect = kEffectStrike;
    call.sound = kSoundStrike;
    sink->OnEffect(call);
  }
  attacker->PlayVoice(kCardVoiceAttack);
  attacker->motion.MoveTo(kAttackFrames, static_cast<int32_t>(destX), static_cast<int32_t>(destY));
  attacker->attackMeter = attacker->blockMeter = 0.0f;
  attacker->wait = kAfterAttackWait;
  attacker->event = 4;
  // TakeDamage returns its forecast now, so the winning card is noted before the hit lands.
  if (target->TakeDamage(attacker->power, kAttackFrames)) lastWinCardId = attacker->Id();
  // The price of shadow assault is paid at once, not at the end of the move.
  if (attacker->shadowAssault > 0) attacker->TakeDamage(attacker->shadowAssault, 0);
  if (attacker->absorb > 0) {
    CardBattleState* face = FaceCard();
    if (face) {
      // The heal lands after 70 frames, just when its effect arrives: 55 frames of delay and 15 of
      // flight. It follows the attacker's power, not the damage done.
      face->QueueHeal(70, attacker->power, false);
      if (sink) {
        CardEffectCall call;
        call.x = static_cast<float>(target->motion.x);
        call.y = static_cast<float>(target->motion.y);
        call.toX = static_cast<float>(face->motion.x);
        call.toY = static_cast<float>(face->motion.y);
        call.flightFrames = kTravelFrames;
        call.delay = 55;
        call.effect = kEffectMoveHeal;
        sink->OnEffect(call);
      }
    }
  }
}

void CardBoard::ChargeStones() {
  if (refillFlash > 0) --refillFlash;
  for (int32_t i = 0; i < stoneSlots; ++i) {
    float& stone = stones[static_cast<size_t>(i)];
    // Charging adds 0.1 per update up to 90 and then jumps to ready, so an emptied stone takes
    // about 900 updates.
    if (stone < 90.0f) {
      stone += 0.1f;
    } else if (stone != kCardStoneReady) {
      if (stone < 99.0f && links_.sink) links_.sink->OnBoardSound(side, kCardSoundAttackOk);
      stone = kCardStoneReady;
    }
  }
}

void CardBoard::CheckDefeat() {
  // A board that had a face loses as soon as the face is gone, whatever else it holds. Otherwise
  // it loses when hand, deck and field are all empty.
  if (hasFace && !FaceCard()) {
    defeated = true;
  } else if (hand.empty() && deck.ids.empty() && field.empty()) {
    defeated = true;
  }
  if (!defeated) return;
  // Vanish starts the end of the remaining cards, and clearing both lists leaves the board without
  // pointers to them.
  for (CardBattleState* card : field) Vanish(card);
  for (CardBattleState* card : hand) Vanish(card);
  field.clear();
  hand.clear();
}
