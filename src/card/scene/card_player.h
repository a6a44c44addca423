// One board of the battle scene as a task: its deck button (and, for the player, the fast
// button), the count of cards left in its deck and its row of action-point stones. The board's
// rules are the battle core's; this task feeds the buttons into the board and draws it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "base/task.h"
#include "card/rules/card_battle_sink.h"
#include "display/figure/figure.h"
#include "display/text/text.h"
#include "io/sound.h"
#include "widgets/popups/shared_sprite.h"

class CardBoard;
class CButton;
class CSpriteButtonCtrl;

class CCardPlayer : public Task {
 public:
  static constexpr int32_t kKind = 69;
  static constexpr float kPriority = 3152.0f;
  static constexpr int32_t kDeckButton = 0;
  static constexpr int32_t kFastButton = 1;
  static constexpr int32_t kRefillFlashFrames = 120;

  // The task of a board of the scene's battle; the scene deletes it before the board goes.
  explicit CCardPlayer(CardBoard& board);
  // Deletes the button set and lowers the fast flag.
  ~CCardPlayer() override;
  CCardPlayer(const CCardPlayer&) = delete;
  CCardPlayer& operator=(const CCardPlayer&) = delete;

  int32_t GetSize() override { return static_cast<int32_t>(sizeof(*this)); }
  // The buttons' decisions go to the board for its next frame; the fast flag follows the board.
  void Update() override;
  void Draw() override;

  // Slot 0 of the button set, at a screen position; the deck count is drawn beside it.
  void SetDeckButton(const std::string& normal, const std::string& over, float x, float y);
  // Slot 1, the player's fast-forward toggle.
  void SetFastButton(const std::string& normal, const std::string& over, float x, float y);
  // The stone row's top-left corner on the screen.
  void SetStoneRow(float x, float y);
  // One of the board's sounds (the card sound on the system-sound channel).
  void PlaySound(CardBoardSound sound);

  CardBoard& Board() const { return board; }
  CSpriteButtonCtrl* Buttons() const;

  float stoneX = 0.0f;
  float stoneY = 0.0f;
  float deckButtonX = 0.0f;
  float deckButtonY = 0.0f;
  // The card scene's entry in the table of live objects (card_live_handle.h).
  const uint64_t liveSerial;

 private:
  void DrawStones() const;
  static void DrawnWithTheBoard(CButton* button);

  CardBoard& board;
  CSpriteButtonCtrl* buttons = nullptr;
  CText deckCountText;
  int32_t shownDeckCount = -1;
  SharedSprite stoneBar;
  SharedSprite stoneEmpty;
  SharedSprite stoneLit;
  SharedSprite stoneWhite;
  CSurfaceFigure readyFigure;
  CSurfaceFigure slotFigure;
  CSystemSound cardSound;
  // The board's other sounds, in CardBoardSound order after the card sound.
  std::array<CSE, 5> sounds;
};
