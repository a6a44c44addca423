// One side of a card battle: deck, hand, field and action-point stones, and the rules each
// frame runs on them (the battle scene's board task wraps one). Cards are states of the battle's
// arena; the board announces sounds and effects to the sink.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "card/card_deck.h"

struct CardAbility;
struct CardData;
struct CardBattleState;
class CardArena;
class CardBattleSink;
class CardDatabase;
class CardRandomSource;

// Fixed card ids.
inline constexpr int32_t kCardIdMiracle = 96;
inline constexpr int32_t kCardIdFurnace = 645;
inline constexpr int32_t kCardIdAttackFairy = 306;
inline constexpr int32_t kCardIdGuardFairy = 307;
inline constexpr int32_t kCardIdElfVolunteer = 308;

inline constexpr size_t kCardHandLimit = 7;
inline constexpr size_t kCardFieldLimit = 7;
inline constexpr int32_t kCardMaxStoneSlots = 10;
inline constexpr float kCardStoneReady = 100.0f;

// What a board needs of its battle: the card table, the arena, the sink and both random
// sources (main stream and shuffles).
struct CardBattleLinks {
  const CardDatabase* database = nullptr;
  CardArena* arena = nullptr;
  CardBattleSink* sink = nullptr;
  CardRandomSource* rand = nullptr;
  CardRandomSource* shuffle = nullptr;
  // Indices in the card table of the cards whose first deck rule is a link.
  const std::vector<size_t>* linkCards = nullptr;
};

class CardBoard {
 public:
  CardBoard(const CardBattleLinks& links, int side);

  // --- set-up ---
  // Remembers the face record and fills the deck from its deck file (save folder first, then
  // "card\deck\" in the data folder; face_deck.h), shuffled. No record: no face, empty deck
  // (logged); no deck file: an empty deck (logged); a deck of more than kMaxBattleDeckCards
  // keeps its first cards (logged). `readDeck`, when given, is the deck file as read beforehand
  // (LoadFaceDeck), taken in place of reading it again.
  void SetFace(int32_t cardId, const std::vector<int32_t>* readDeck = nullptr);
  // The hand row at (0, handY); 3 draws and 3 stones refilled.
  void DealOpeningHand(int32_t handRowY, int32_t direction);
  // The face card at (x, y); hp 0 keeps the table toughness. No record: no face card.
  void PlaceFaceCard(int32_t x, int32_t y, int32_t cardId, int32_t hp);
  // Loads a card list into the deck (replacing it when the file reads; cut to
  // kMaxBattleDeckCards) and shuffles it. A missing file is logged.
  void ReplaceDeck(const std::string& path);

  // --- cards ---
  // A draw into the hand (burning the oldest card of a full hand first). id 0: with a type mask
  // a card of the filtered deck view, else the deck's last id; a given id is drawn as is. Not
  // forced, an empty deck refuses. False when nothing was drawn.
  bool DrawCard(uint32_t typeMask, int32_t cardId, bool forced, uint32_t subtypeMask);
  // A draw paying one ready stone.
  bool DrawPaid();
  // Plays hand card `index`; refused on a full field, a bad index or (unless free) too few
  // ready stones.
  bool PlayFromHand(int32_t index, bool free);
  // Field card `index` back into the hand (never the face card).
  void ReturnToHand(int32_t index);
  // The rule after a card's abilities resolved; true when the card left the field.
  bool SettleAfterAbility(CardBattleState* card);
  // Resolves the abilities of `card`, owned by this board (attacker: the attacking card of a
  // counter, else none).
  void ResolveAbility(CardBattleState* card, CardBattleState* attacker);

  // --- stones ---
  int32_t ReadyStones() const;
  bool SpendStones(int32_t n);
  int32_t SpendAllStones();
  void RefillStones(int32_t n);
  void AddStoneSlot();

  // One frame of the rules. The player's board reads `clicked` of its hand cards and the
  // button flags below, and clears the flags.
  void Update();

  // --- queries ---
  CardBattleState* FaceCard() const;     // first face card of the field
  CardBattleState* FurnaceCard() const;  // first field card of id 645
  int32_t UnitCount() const;
  int32_t UnitCountOfSubtype(uint32_t subtype) const;
  int32_t MiraclesInHand() const;
  int32_t DeckCount() const { return static_cast<int32_t>(deck.ids.size()); }
  // Drops every pointer to the card (it is about to end).
  void Forget(const CardBattleState* card);
  bool Holds(const CardBattleState* card) const;

  // --- state ---
  CardDeck deck;
  std::vector<CardBattleState*> hand;   // oldest first
  std::vector<CardBattleState*> field;  // arrival order
  std::vector<size_t> grantedLinks;
  const CardData* faceRecord = nullptr;
  int32_t handX = 0;
  int32_t handY = 0;
  int32_t fieldX = 0;
  int32_t fieldY = 0;
  int32_t deckX = 0;
  int32_t deckY = 0;
  int32_t stoneX = 0;  // the stone row, where stone effects fly to
  int32_t stoneY = 0;
  int32_t frameCounter = 0;
  bool hasFace = false;
  bool chargeNextUnit = false;
  bool defeated = false;
  CardBoard* opponent = nullptr;
  int32_t stoneSlots = 3;
  std::array<float, kCardMaxStoneSlots> stones{};
  int32_t refillFlash = 0;
  int side = 0;         // 0 the player's board, 1 the opponent's
  int isAutomatic = 0;  // 1: the automatic player acts
  int32_t aiCounter = 0;
  int32_t lastWinCardId = 0;
  int32_t faceStartHp = 0;
  bool sureChance = false;
  bool fastMode = false;

  // Input of the player's board for the next Update.
  bool fastButtonClicked = false;
  bool deckButtonClicked = false;
  bool fastForwardHeld = false;
  // Lit while fastMode is on or fast-forward is held (the button shows it).
  bool fastButtonLit = false;

  const CardBattleLinks& Links() const { return links_; }

 private:
  friend class CardAbilityResolver;

  CardBattleState* MakeCard(int32_t cardId, int32_t x, int32_t y, float scale);
  void Burn(CardBattleState* card);
  void Vanish(CardBattleState* card);
  void RemoveFromField(const CardBattleState* card);
  void RemoveFromHand(const CardBattleState* card);
  void ResolveTrigger(CardBattleState* card, int word, bool* left);
  void RunAutomaticPlayer();
  void RunPlayerActions();
  void HandleEvents();
  void GrantLinks();
  void LayOutHand();
  void RemoveDestroyed();
  void LayOutField();
  void Attack();
  void ChargeStones();
  void CheckDefeat();
  CardBattleState* AttackTarget() const;
  CardBattleState* Blocker() const;

  CardBattleLinks links_;
};
