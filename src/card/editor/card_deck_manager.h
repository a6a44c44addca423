// The deck editor: the deck of one face card in the upper row (one card per id with its copies),
// the per-save collection in the lower row (filtered by type and form buttons, one card per id
// with the copies still free). A click on a collection card puts a copy into the deck, a click
// on a deck card takes one out. Leaving saves a deck of 30 or more cards; with fewer a question
// warns that it will not be saved. A deck holds at most kMaxBattleDeckCards (face_deck.h): a
// longer file is cut when read, and a full deck takes no more cards.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/task.h"
#include "card/card_deck.h"
#include "card/card_live_handle.h"
#include "display/text/text.h"
#include "io/sound.h"

class CCard;
class CSpriteButtonCtrl;
struct CardData;

class CCardDeckManager : public Task {
 public:
  static constexpr int32_t kKind = 69;
  static constexpr float kPriority = 3152.0f;
  static constexpr int32_t kSavedDeckSize = 30;
  static constexpr int32_t kBackButton = 0;
  // A press held longer than this is a drag, not a click.
  static constexpr int32_t kClickFrames = 14;

  // One card of a row and the copies it stands for.
  struct RowCard {
    LiveHandle<CCard> card;
    int32_t id = 0;
    int32_t shown = 0;  // the count on its label
    int32_t owned = 0;  // lower row: copies in the collection
    bool available = false;
  };

  // A face id without a record (or without a deck name) opens an empty editor that never saves.
  explicit CCardDeckManager(int32_t faceCardId);
  ~CCardDeckManager() override;
  CCardDeckManager(const CCardDeckManager&) = delete;
  CCardDeckManager& operator=(const CCardDeckManager&) = delete;

  int32_t GetSize() override { return static_cast<int32_t>(sizeof(*this)); }
  void Update() override;
  void Draw() override;

  CardDeck deck;
  // As a file name (UTF-8); empty when there is nothing to save to.
  std::string deckFileName;
  const CardData* faceCard = nullptr;
  CardDeck* collection = nullptr;
  std::vector<RowCard> deckRow;
  std::vector<RowCard> collectionRow;
  int32_t shownCount = 0;
  int32_t addPacer = 0;
  int32_t nextX = -500;
  int32_t nextY = 170;
  int32_t deckScroll = 0;
  int32_t collectionScroll = 0;
  float deckVelocity = 0.0f;
  float collectionVelocity = 0.0f;
  int32_t deckLimit = 0;
  int32_t collectionLimit = 0;
  int32_t deckSpring = 10;
  int32_t collectionSpring = 10;
  int32_t deckSpringTarget = 0;
  int32_t collectionSpringTarget = 0;
  int32_t pressFrames = 0;
  CText deckCountText;
  CText cardCountText;
  CSystemSound cardSound;
  CSpriteButtonCtrl* buttons = nullptr;
  bool waitingForDialog = false;

 private:
  void BuildDeckRow();
  void ClearCollectionRow();
  void FillCollectionRow();
  void UpdateAvailability();
  void UpdateButtons();
  void Scroll();
  void TakeClick();
  void ClickDeckCard(size_t index);
  void ClickCollectionCard(size_t index);
  void Leave();
  void UpdateTexts();
  int32_t RowLimit(size_t cards) const;

  CardDeck emptyCollection;
  bool wasPressed = false;
};
