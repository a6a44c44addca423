/*
 * Makes, finds and deletes the card tasks behind the battle's card states, and hands the battle's
 * effects and sounds to the scene's tasks.
 */
#include "card/scene/card_scene_links.h"

#include "card/cards/card.h"
#include "card/cards/card_effects.h"
#include "card/scene/card_player.h"

CardBattleState* CardSceneLinks::MakeState(const CardData& record, int32_t x, int32_t y,
                                           float scale) {
  CCard* card =
      new CCard(static_cast<float>(x), static_cast<float>(y), record, scale, scale);
  if (!card) return nullptr;
  card->stepsState = false;
  card->deletesItself = false;
  // The state is a member of the card, so it lives exactly as long as the task; it must be
  // released through ReleaseState and not deleted by itself.
  return &card->state;
}

void CardSceneLinks::ReleaseState(CardBattleState* state) {
  // Found by address only: the state of a card deleted behind the scene is never read.
  if (CCard* card = CCard::Owning(state)) delete card;
}

void CardSceneLinks::OnEffect(const CardEffectCall& call) {
  SpawnCardEffect(call);
}

void CardSceneLinks::OnBoardSound(int side, CardBoardSound sound) {
  if (side < 0 || side > 1) return;
  // The handle gives null once the board task is deleted, and the sound is then dropped.
  if (CCardPlayer* board = boards[static_cast<size_t>(side)].Get()) board->PlaySound(sound);
}

bool CardSceneLinks::CardsIntact(const CardArena& arena) {
  for (const CardBattleState* state : arena.Cards()) {
    // Owning looks for a live card by the state's address, so this test is possible even when the
    // state's memory is already freed.
    if (!CCard::Owning(state)) return false;
  }
  return true;
}
