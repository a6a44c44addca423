/*
 * Builds an ImGui menu that changes the running card battle. Each frame the menu walks its
 * entries, and a click passes an item, with a card id for the two card tables, to
 * RunCardDebugItem. That function looks up the current battle's board afresh and applies the
 * change at once, so no state is kept here between frames.
 */
#include "card/scene/card_debug_menu.h"

#include <imgui.h>

#include <algorithm>
#include <string>

#include "card/card_master.h"
#include "card/card_services.h"
#include "card/cards/card_image_path.h"
#include "card/rules/card_battle.h"
#include "card/rules/card_battle_state.h"
#include "card/scene/card_game.h"
#include "display/screen_host.h"
#include "kit/imgui_items.h"

namespace {

constexpr uint32_t kListedTypes = kCardTypeMagia | kCardTypeNeuro | kCardTypeAlma | kCardTypeMana |
                                  kCardTypeSacred | kCardTypeDeadly;
constexpr int32_t kColumnWidth = 400;

// Side 0 is the player and 1 the enemy. Returns null while no game or no battle exists, so callers
// must check.
CardBoard* BoardOfSide(int side) {
  CCardGame* game = CCardGame::Current();
  CardBattle* battle = game ? game->Battle() : nullptr;
  return battle ? &battle->Board(side) : nullptr;
}

int32_t TableColumns() {
  int32_t width = 0;
  int32_t height = 0;
  LogicalScreenSize(&width, &height);
  // A logical width of 1280 gives 3 columns, and CardMenu then asks for a content width of 900.
  // Below 400 the division yields 0, hence the floor of 1.
  return std::max(1, width / kColumnWidth);
}

void DrawAndPlay(CardBoard& board, int32_t cardId) {
  if (!board.DrawCard(0, cardId, true, 0)) return;
  // Takes the drawn card to be the last in the hand; a failed draw must return first, or an older
  // card would be played.
  board.PlayFromHand(static_cast<int32_t>(board.hand.size()) - 1, true);
}

// Every listed card as a choice; the chosen card's id, or 0.
int32_t CardTable(const CardDatabase& database, const char* columnsId) {
  ImGui::Columns(TableColumns(), columnsId);
  int32_t chosen = 0;
  const std::vector<CardData>& cards = database.Cards();
  for (size_t i = 0; i < cards.size(); ++i) {
    const CardData& card = cards[i];
    // Skipping before NextColumn keeps unlisted cards from leaving empty cells.
    if ((card.typeFlags & kListedTypes) == 0) continue;
    const std::string label = CardTextToUtf8(card.idText) + ":" + CardTextToUtf8(card.name);
    // The row index keeps ImGui ids distinct when two cards share a label.
    ImGui::PushID(static_cast<int>(i));
    if (ImGui::Selectable(label.c_str())) chosen = card.id;
    KitImGuiNoteItem(label.c_str());
    ImGui::PopID();
    ImGui::NextColumn();
  }
  // Back to a single column, so whatever follows in the menu is not laid out as table cells.
  ImGui::Columns(1);
  return chosen;
}

void Item(const char* label, CardDebugItem item) {
  const bool chosen = ImGui::MenuItem(label);
  KitImGuiNoteItem(label);
  if (chosen) RunCardDebugItem(item);
}

void CardMenu(const CardDatabase& database, const char* label, const char* columnsId,
              CardDebugItem item) {
  // Columns cannot size a menu that sizes itself to its content: the table gets its width.
  ImGui::SetNextWindowContentSize(
      ImVec2(static_cast<float>(TableColumns() * kColumnWidth) * 0.75f, 0.0f));
  const bool open = ImGui::BeginMenu(label);
  KitImGuiNoteItem(label);
  // EndMenu may be called only after BeginMenu returned true.
  if (!open) return;
  // An id of 0 means nothing was clicked this frame.
  if (const int32_t id = CardTable(database, columnsId)) RunCardDebugItem(item, id);
  ImGui::EndMenu();
}

}  // namespace

void RunCardDebugItem(CardDebugItem item, int32_t cardId) {
  // Depends on the enum order: player items must stay declared before kEnemyCard, and enemy items
  // from it onwards.
  const bool enemySide = item >= CardDebugItem::kEnemyCard;
  CardBoard* board = BoardOfSide(enemySide ? 1 : 0);
  if (!board) return;
  CardBattleState* face = board->FaceCard();
  switch (item) {
    case CardDebugItem::kPlayerCard:
    case CardDebugItem::kEnemyCard:
      DrawAndPlay(*board, cardId);
      return;
    case CardDebugItem::kPlayerAddMaxPoint:
      board->AddStoneSlot();
      return;
    case CardDebugItem::kPlayerAi:
      board->isAutomatic = 1;
      return;
    default:
      break;
  }
  // The items handled above need only the board; those below act on the face card.
  if (!face) return;
  switch (item) {
    case CardDebugItem::kPlayerToughnessOne:
    case CardDebugItem::kEnemyToughnessOne:
      face->SetToughness(1);
      break;
    case CardDebugItem::kPlayerToughnessUp:
    case CardDebugItem::kEnemyToughnessUp:
      face->ChangeToughness(10, false);
      break;
    case CardDebugItem::kPlayerToughnessDown:
    case CardDebugItem::kEnemyToughnessDown:
      face->TakeDamage(10, 0);
      break;
    case CardDebugItem::kPlayerEcstasy:
      face->SetToughness(5);
      break;
    default:
      break;
  }
}

void DrawCardDebugMenu() {
  const CardDatabase* database = GetCardDatabase();
  if (!database) return;
  const bool open = ImGui::BeginMenu("CARD");
  KitImGuiNoteItem("CARD");
  if (!open) return;
  CardMenu(*database, "PLAYER", "card_columns1", CardDebugItem::kPlayerCard);
  Item("PLAYER TOUGHNESS=1", CardDebugItem::kPlayerToughnessOne);
  Item("PLAYER TOUGHNESS+10", CardDebugItem::kPlayerToughnessUp);
  Item("PLAYER TOUGHNESS-10", CardDebugItem::kPlayerToughnessDown);
  Item("PLAYER ADDMAXPOINT", CardDebugItem::kPlayerAddMaxPoint);
  Item("PLAYER ECSTASY", CardDebugItem::kPlayerEcstasy);
  Item("PLAYER AI", CardDebugItem::kPlayerAi);
  CardMenu(*database, "ENEMY", "card_columns2", CardDebugItem::kEnemyCard);
  Item("ENEMY TOUGHNESS=1", CardDebugItem::kEnemyToughnessOne);
  Item("ENEMY TOUGHNESS+10", CardDebugItem::kEnemyToughnessUp);
  Item("ENEMY TOUGHNESS-10", CardDebugItem::kEnemyToughnessDown);
  ImGui::EndMenu();
}
