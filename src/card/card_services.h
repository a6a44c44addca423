// What the card code reaches through the main object: its card table, its random generator, the
// shared card collection, the loading of both, the battle's fast-forward flag; and the per-save
// collection of the game state. The main object installs the links when it is made and the table
// and collection when it loads the card data; until then there is no table (every lookup finds
// nothing), a generator of the card code's own stands in and nothing is loaded.
#pragma once

#include <cstdint>
#include <string>

class CardDatabase;
class CardDeck;
class CardRandomSource;
class CRand;

// Either may be null: a null table means no cards, a null generator the stand-in generator. The
// save slots learn whether there is a table (settings/save/save_card_host.h).
void SetCardServices(CardDatabase* database, CRand* rand);
CardDatabase* GetCardDatabase();
CRand& GetCardRand();

struct CardMainLinks {
  // Makes and fills the card table and the shared collection on the first call.
  void (*loadCardData)() = nullptr;
  CardDeck* const* globalCardDeck = nullptr;
  // Raised while the player's fast-forward toggle of a battle is on.
  uint8_t* battleFastMode = nullptr;
};
// Installed by the main object; an empty set when it goes.
void SetCardMainLinks(const CardMainLinks& links);

// The card table and shared collection made and loaded once; nothing without a main object.
void LoadCardData();
// The shared collection (null before LoadCardData or without a main object).
CardDeck* GetGlobalCardDeck();
// The per-save collection of the game state; null without one.
CardDeck* GetSaveCardDeck();
void SetBattleFastMode(bool on);
bool BattleFastMode();

// Raised while a battle scene or the deck editor exists (counted, so that each holder gives its
// hold back once).
void HoldCardBattle();
void ReleaseCardBattle();
bool CardBattleOpen();

// What the card scenes leave for the script: the battle's outcome (1 the player lost, 0 won), the
// player's face toughness, the id of the last card whose blow was lethal, and the name (card text
// bytes) of the card a single-card reward gave.
struct CardResults {
  double cardBattleResult = 0.0;
  double lastFaceHp = 0.0;
  double lastWinCardId = 0.0;
  std::string lastCardName;
};
// The story host's record while one is installed (the host keeps the results as its own fields),
// else a record of the card code's own.
CardResults& GetCardResults();
// Installs the host's record; null goes back to the card code's own.
void SetCardResults(CardResults* results);

// The card shuffles' own generator (decks, roulette), apart from the main stream; a generator of
// the card code's own until one is set (null sets it back).
void SetCardShuffleSource(CardRandomSource* source);
CardRandomSource& GetCardShuffleSource();
