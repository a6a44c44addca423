/*
 * Grants one card and shows it: the constructor looks up the record, adds the id to the collection
 * and starts the card growing and fading in. Update then steps from the appearing to the turning
 * click to the taking click, after which the scene deletes itself. The card is a task of its own,
 * watched through a live handle, and outlives the scene by its fade-out.
 */
#include "card/rewards/card_get.h"

#include "card/card_deck.h"
#include "card/card_master.h"
#include "card/card_services.h"
#include "card/cards/card.h"
#include "card/cards/card_image_path.h"
#include "card/rewards/card_reward_input.h"
#include "io/button_host.h"
#include "io/mouse_cursor.h"

CCardGet::CCardGet(int32_t cardId, int32_t atX, int32_t atY) : Task(kPriority), x(atX), y(atY) {
  kind = kKind;
  LoadCardData();
  // Cleared before the lookup, so a failed one does not leave the previous reward's name behind.
  GetCardResults().lastCardName.clear();
  const CardDatabase* database = GetCardDatabase();
  const CardData* record = database ? database->FindCard(cardId) : nullptr;
  if (!record) return;
  CCard* shown = new CCard(static_cast<float>(x), static_cast<float>(y), *record, 0.5f, 0.5f);
  if (shown) {
    shown->state.motion.side = 1;
    shown->ScaleTo(1.0f, 1.0f, 60);
    shown->FadeIn(60);
    shown->state.clickable = false;
    shown->state.hasDescription = false;
  }
  card = LiveHandle<CCard>(shown);
  GetCardResults().lastCardName = CardTextToUtf8(record->name);
  if (CardDeck* collection = GetSaveCardDeck()) collection->AddCard(cardId);
  effect.Load(false, false, false, false, true, "card\\get\\effect2.efk");
  effect.SetPlaySpeed(0.3f);
  turnSound.Load("card\\se\\ページめくる～早１.ogg");
  if (appearSound.Load("card\\se\\モンスター出現.ogg")) appearSound.Play(false, 0, 0, 1);
}

void CCardGet::Update() {
  CCard* shown = card.Get();
  if (!shown) {
    delete this;
    return;
  }
  ++frames;
  effect.Update(shown->ScreenX(), shown->ScreenY(), frames, 1.0f, 0.15f, 0.15f, 0.0f);
  if (state == 0) {
    if (frames >= 120) state = 2;
    return;
  }
  if (state == 2) {
    shown->state.clickable = true;
    if (shown->MouseInside() && g_buttonHost.mouseCursor) g_buttonHost.mouseCursor->Request(2);
    if (shown->clicked) {
      shown->Flip(30);
      if (turnSound.loaded) turnSound.Play(false, 0, 0, 1);
      shown->state.hasDescription = shown->Record() && !shown->Record()->desc.empty();
      state = 3;
    }
    // Returning here keeps the click that turns the card from also taking it in the same frame.
    return;
  }
  if (RewardClickedAnywhere()) {
    PlayRewardTakenSound();
    shown->state.clickable = false;
    shown->FadeOut(120);
    shown->ScaleTo(2.0f, 2.0f, 120);
    // The delay equals the fade and zoom time, so the card stays until both have run.
    shown->DeleteAfter(120);
    delete this;
  }
}

void CCardGet::Draw() {
  effect.Draw(frames, 640, 360, 1.0f, 2.0f, 2.0f, 0.0f, 0);
}
