/*
 * Rolls the cards and grants them at once, then lets the player uncover them. The constructor
 * rolls first and builds the card tasks after, since the layout depends on how many rolls
 * succeeded. Update waits 60 frames, hands each frame to StepOpen until no card is left face down
 * or turning, then waits for one more click, fades the cards out and deletes the scene. Cards and
 * button are separate tasks that may go first, so they are checked before use.
 */
#include "card/rewards/card_get_pack.h"

#include "base/task.h"
#include "card/card_deck.h"
#include "card/card_master.h"
#include "card/card_services.h"
#include "card/cards/card.h"
#include "card/rewards/card_reward_input.h"
#include "display/screen_host.h"
#include "io/button_set.h"

// The first row takes the smaller half of an odd count: with 5 cards, 0 and 1 lie at x -250 and 0
// in the upper row, and 2 to 4 at -250, 0 and 250 in the lower.
std::pair<int32_t, int32_t> CCardGetPack::Place(int32_t index, int32_t count) {
  const int32_t firstRow = count / 2;  // the second row starts after index count / 2 - 1
  if (index < firstRow) return {-250 + 250 * index, -120};
  return {-250 + 250 * (index - firstRow), 120};
}

CCardGetPack::CCardGetPack(int32_t count, CardDeck& pool) : Task(kPriority) {
  kind = kKind;
  LoadCardData();
  const CardDatabase* database = GetCardDatabase();
  std::vector<const CardData*> rolled;
  for (int32_t i = 0; i < count && i < 1000; ++i) {
    const int32_t id = pool.RollPackCard();
    // An empty pool rolls 0, which the lookup logs as a missing card.
    const CardData* record = database ? database->FindCard(id) : nullptr;
    if (!record) continue;
    if (CardDeck* collection = GetSaveCardDeck()) collection->AddCard(id);
    rolled.push_back(record);
  }
  // Failed rolls are left out of this count, so the layout has no gaps.
  const int32_t n = static_cast<int32_t>(rolled.size());
  for (int32_t i = 0; i < n; ++i) {
    CCard* card = new CCard(0.0f, 0.0f, *rolled[static_cast<size_t>(i)], 0.5f, 0.5f);
    if (!card) break;
    card->ScaleTo(0.6f, 0.6f, 60);
    card->FadeIn(60);
    card->state.motion.side = 1;
    card->state.clickable = false;
    card->state.hasDescription = false;
    const auto place = Place(i, n);
    card->MoveTo(60, place.first, place.second);
    cards.emplace_back(card);
  }
  effect.Load(false, false, false, false, true, "card\\effect\\vespin\\CosmicMist.efk");
  turnSound.Load("card\\se\\ページめくる～早１.ogg");
  if (appearSound.Load("card\\se\\モンスター出現.ogg")) appearSound.Play(false, 0, 0, 1);
  buttons = new CSpriteButtonCtrl();
  if (buttons) {
    buttons->resetResultEachFrame = true;
    buttons->AddButton(kAllOpenButton, "card\\allopen.png", "card\\allopen_over.png", 522.0f,
                       651.0f, true);
  }
}

CCardGetPack::~CCardGetPack() {
  // The button control may have been deleted as a task already; destroying it unchecked would use
  // a dangling pointer.
  if (IsLiveTask(buttons)) buttons->Destroy();
  buttons = nullptr;
}

void CCardGetPack::Update() {
  if (cards.empty()) {
    delete this;
    return;
  }
  ++frames;
  int32_t screenWidth = 0;
  int32_t screenHeight = 0;
  LogicalScreenSize(&screenWidth, &screenHeight);
  effect.Update(static_cast<float>(screenWidth) / 2.0f, static_cast<float>(screenHeight) / 2.0f,
                frames, 1.0f, 0.2f, 0.2f, 0.0f);
  if (state == 0) {
    if (frames >= 60) state = 2;
    return;
  }
  if (state == 2) {
    StepOpen();
    return;
  }
  if (!RewardClickedAnywhere()) return;
  PlayRewardTakenSound();
  for (const auto& handle : cards) {
    CCard* card = handle.Get();
    if (!card) continue;
    card->state.clickable = false;
    card->state.hasDescription = false;
    card->state.hoverZoom = false;
    card->ScaleTo(0.7f, 0.7f, 120);
    card->FadeOut(120);
    card->DeleteAfter(120);
  }
  delete this;
}

void CCardGetPack::StepOpen() {
  // Drops a dead pointer before GetResult is called on it below.
  if (buttons && !IsLiveTask(buttons)) buttons = nullptr;
  bool allOpen = true;
  for (const auto& handle : cards) {
    CCard* card = handle.Get();
    if (!card) continue;
    card->state.clickable = true;
    if (card->IsFaceUp()) {
      card->state.hasDescription = card->Record() && !card->Record()->desc.empty();
      card->state.hoverZoom = true;
    } else if (card->clicked) {
      card->Flip(30);
      if (turnSound.loaded) turnSound.Play(false, 0, 0, 1);
    }
    // A card still turning holds the scene in this state, even if it already counts as face up.
    if (!card->IsFaceUp() || card->state.motion.IsFlipping()) allOpen = false;
  }
  if (buttons && buttons->GetResult() == kAllOpenButton) {
    // The result is used up here, so one press does not turn cards again on a later frame.
    buttons->result = -1;
    for (const auto& handle : cards) {
      CCard* card = handle.Get();
      // Cards already turning are skipped: a second flip would disturb the one under way.
      if (card && !card->IsFaceUp() && !card->state.motion.IsFlipping()) card->Flip(60);
    }
    if (turnSound.loaded) turnSound.Play(false, 0, 0, 1);
    // allOpen was worked out before these flips began, so it no longer holds.
    allOpen = false;
  }
  if (allOpen) state = 4;
}

void CCardGetPack::Draw() {
  int32_t screenWidth = 0;
  int32_t screenHeight = 0;
  LogicalScreenSize(&screenWidth, &screenHeight);
  effect.Draw(frames, screenWidth / 2, screenHeight / 2, 1.0f, 0.2f, 0.2f, 0.0f, 0);
}
