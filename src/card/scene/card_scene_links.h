// What ties the battle core to the battle scene's tasks: each card state the rules make is held by
// a card task (which lays it out, takes the mouse and draws it, while the scene steps it in the
// core's order), and the core's announcements become effect tasks and the boards' sounds.
#pragma once

#include <array>
#include <cstdint>

#include "card/card_live_handle.h"
#include "card/rules/card_arena.h"
#include "card/rules/card_battle_sink.h"

class CCardPlayer;

class CardSceneLinks final : public CardBattleSink, public CardStateMaker {
 public:
  // A card task for the state; it neither steps its state nor deletes itself: the scene steps
  // the battle and the arena frees ended cards through ReleaseState.
  CardBattleState* MakeState(const CardData& record, int32_t x, int32_t y, float scale) override;
  // Deletes the state's card task (nothing when it is gone already).
  void ReleaseState(CardBattleState* state) override;

  void OnEffect(const CardEffectCall& call) override;
  void OnBoardSound(int side, CardBoardSound sound) override;

  // Whether every card of the arena still has its task. A card task deleted behind the scene
  // (every card task deleted at once) leaves the arena pointing at freed memory: the battle must
  // not step again then.
  static bool CardsIntact(const CardArena& arena);

  // The board tasks by side, for their sounds.
  std::array<LiveHandle<CCardPlayer>, 2> boards;
};
