// The "CARD" menu of the debug window: acts on the running battle scene (cards drawn and played
// for free, face toughness, stone slots, the automatic player). Drawn inside an ImGui frame, in a
// menu bar or a window; nothing without the card table.
#pragma once

#include <cstdint>

enum class CardDebugItem {
  kPlayerCard,  // the player's board draws the card (forced) and plays it for free
  kPlayerToughnessOne,
  kPlayerToughnessUp,    // +10
  kPlayerToughnessDown,  // a hit of 10 at once, through the face's modifiers
  kPlayerAddMaxPoint,
  kPlayerEcstasy,  // toughness 5
  kPlayerAi,
  kEnemyCard,
  kEnemyToughnessOne,
  kEnemyToughnessUp,
  kEnemyToughnessDown,
};

void DrawCardDebugMenu();
// What an item does to the running battle; nothing while no board is built. `cardId` is the
// chosen card of the two card tables.
void RunCardDebugItem(CardDebugItem item, int32_t cardId = 0);
