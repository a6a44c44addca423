/*
 * Shows one CardBoard on the screen and passes the mouse's decisions back to it. Update turns
 * button results into click flags on the board, copies the board's fast mode to the battle-wide
 * flag for side 0, and refreshes the counts when they differ. Draw reads the board directly for
 * the stones. The button set is a separate task that can disappear first, so its pointer is
 * checked for life before use in Update, Buttons and the destructor.
 */
#include "card/scene/card_player.h"

#include <algorithm>
#include <cmath>

#include "base/task.h"
#include "card/card_live_handle.h"
#include "card/card_services.h"
#include "card/rules/card_board.h"
#include "display/sprite.h"
#include "display/surface.h"
#include "io/button.h"
#include "io/button_host.h"
#include "io/button_set.h"
#include "io/input.h"
#include "settings/default_settings.h"

namespace {

constexpr int32_t kBlendNormal = 0;
constexpr int32_t kBlendAdd = 1;
constexpr const char* kStoneDigits = "card\\gauge\\stone_figure.png";
constexpr int32_t kStoneDigitCells = 10;
constexpr float kStoneStep = 26.0f;
constexpr int32_t kDeckCountSize = 24;
constexpr uint32_t kDeckCountColour = 0x000000;

// Gives null until the first source is loaded. DrawAt accepts null and DrawStones tests the lit
// stone itself, so a picture that is not there is just left out.
CSurface* ImageOf(const SharedSprite& sprite) {
  CSprite* held = sprite.Get();
  if (!held || !held->sources[0] || !held->sources[0]->loaded) return nullptr;
  return held->sources[0].get();
}

// The image with its top-left corner at (x, y).
void DrawAt(CSurface* image, float x, float y, float alpha, int32_t blendKind) {
  if (!image) return;
  const int32_t left = static_cast<int32_t>(x);
  const int32_t top = static_cast<int32_t>(y);
  const SurfaceRect whole{0, 0, image->width, image->height};
  image->DrawRect({left, top, left + image->width, top + image->height}, &whole, alpha, blendKind);
}

void LoadStoneFigure(CSurfaceFigure& figure) {
  figure.Load(kStoneDigitCells, kStoneDigits);
}

}  // namespace

CCardPlayer::CCardPlayer(CardBoard& cardBoard)
    : Task(kPriority), liveSerial(RegisterLiveObject(this)), board(cardBoard) {
  kind = kKind;
  if (g_defaultSettings) deckCountText.fontName = g_defaultSettings->GetFontName();
  // The count is written small and black over the deck button.
  deckCountText.SetFontSize(kDeckCountSize);
  deckCountText.SetColor(kDeckCountColour);
  deckCountText.SetupFont();
  stoneBar.Acquire("card\\gauge\\stonebar.png", true);
  stoneEmpty.Acquire("card\\gauge\\stone.png", true);
  stoneLit.Acquire("card\\gauge\\stone_on.png", true);
  stoneWhite.Acquire("card\\gauge\\stone_white.png", true);
  LoadStoneFigure(readyFigure);
  LoadStoneFigure(slotFigure);
  // The figures start at the board's present values; Update has them count to later ones.
  readyFigure.SetValue(board.ReadyStones());
  slotFigure.SetValue(board.stoneSlots);
  cardSound.Load(CardBoardSoundFile(kCardSoundCard));
  for (size_t i = 0; i < sounds.size(); ++i) {
    // The array starts at kCardSoundDisable, so index i holds the sound kCardSoundDisable + i;
    // PlaySound subtracts the same base.
    sounds[i].Load(CardBoardSoundFile(static_cast<CardBoardSound>(kCardSoundDisable + i)));
  }
  buttons = new CSpriteButtonCtrl();
  if (buttons) {
    buttons->resetResultEachFrame = true;
    buttons->keyboardEnabled = false;
    // 3150, two below the board's own 3152; DrawnWithTheBoard gives the single buttons the same
    // value.
    buttons->SetPriority(kPriority - 2.0f);
  }
}

CCardPlayer::~CCardPlayer() {
  if (IsLiveTask(buttons)) buttons->Destroy();
  buttons = nullptr;
  // The flag is battle-wide, so it must not stay raised once the board that drove it is gone.
  SetBattleFastMode(false);
  ForgetLiveObject(liveSerial);
}

// The board's buttons are drawn with their set, just under the board, rather than at a button's
// own priority far above: the scene's banners and every system screen opened over the battle
// cover them as they cover the rest of the board.
void CCardPlayer::DrawnWithTheBoard(CButton* button) {
  if (button) button->SetPriority(kPriority - 2.0f);
}

CSpriteButtonCtrl* CCardPlayer::Buttons() const {
  return IsLiveTask(buttons) ? buttons : nullptr;
}

void CCardPlayer::SetDeckButton(const std::string& normal, const std::string& over, float x,
                                float y) {
  // Kept because Draw places the deck count 32 pixels right of and below this point: a button at
  // (1130, 360) has its count at (1162, 392).
  deckButtonX = x;
  deckButtonY = y;
  if (buttons) DrawnWithTheBoard(buttons->AddButton(kDeckButton, normal, over, x, y, true));
}

void CCardPlayer::SetFastButton(const std::string& normal, const std::string& over, float x,
                                float y) {
  if (buttons) DrawnWithTheBoard(buttons->AddButton(kFastButton, normal, over, x, y, true));
}

void CCardPlayer::SetStoneRow(float x, float y) {
  stoneX = x;
  stoneY = y;
}

void CCardPlayer::PlaySound(CardBoardSound sound) {
  // Sounds other than the card sound must lie within the five entries from kCardSoundDisable on,
  // as the index is not checked.
  CSound* chosen = sound == kCardSoundCard
                       ? static_cast<CSound*>(&cardSound)
                       : &sounds[static_cast<size_t>(sound - kCardSoundDisable)];
  if (chosen->loaded) chosen->Play(false, 0, 0, 1);
}

void CCardPlayer::Update() {
  // The set may have been deleted elsewhere; dropping the pointer here keeps the lines below from
  // using freed memory.
  if (buttons && !IsLiveTask(buttons)) buttons = nullptr;
  if (buttons) {
    const int32_t result = buttons->GetResult();
    if (result == kDeckButton) board.deckButtonClicked = true;
    if (result == kFastButton) board.fastButtonClicked = true;
    // The result is consumed once read, so one click is not passed to the board twice. A negative
    // value means no decision.
    if (result >= 0) buttons->result = -1;
    if (CButton* fast = buttons->GetButton(kFastButton)) fast->selected = board.fastButtonLit;
  }
  // Only the player's board follows the skip key and sets the battle-wide flag; the opponent's
  // board would otherwise overwrite it.
  if (board.side == 0) {
    const CInput* input = g_buttonHost.input;
    board.fastForwardHeld = input && (input->buttons & InputSkip) != 0;
    SetBattleFastMode(board.fastMode);
  }
  // shownDeckCount starts at -1, so even an empty deck gets its "0" written on the first update.
  if (board.DeckCount() != shownDeckCount) {
    shownDeckCount = board.DeckCount();
    deckCountText.SetText(std::to_string(shownDeckCount));
  }
  if (readyFigure.value != board.ReadyStones()) readyFigure.CountTo(board.ReadyStones());
  if (slotFigure.value != board.stoneSlots) slotFigure.CountTo(board.stoneSlots);
}

void CCardPlayer::Draw() {
  deckCountText.Draw(deckButtonX + 32.0f, deckButtonY + 32.0f, 999, 1.0f);
  DrawStones();
  readyFigure.Draw(stoneX + 12.0f, stoneY + 280.0f, 1.0f, 1.0f, 1.0f);
  slotFigure.Draw(stoneX + 25.0f, stoneY + 302.0f, 1.0f, 1.0f, 1.0f);
}

void CCardPlayer::DrawStones() const {
  CSurface* bar = ImageOf(stoneBar);
  DrawAt(bar, stoneX, stoneY, 1.0f, kBlendNormal);
  // A second copy of the bar fades out over the first: with refillFlash at 60 of 120 it is drawn
  // at half alpha.
  if (board.refillFlash > 0) {
    DrawAt(bar, stoneX, stoneY, static_cast<float>(board.refillFlash) / kRefillFlashFrames,
           kBlendNormal);
  }
  CSurface* empty = ImageOf(stoneEmpty);
  CSurface* lit = ImageOf(stoneLit);
  CSurface* white = ImageOf(stoneWhite);
  // Swings between 0 and 1, one swing taking about 63 board frames (20 times pi).
  const float pulse = std::fabs(std::sin(static_cast<float>(board.frameCounter) / 20.0f));
  // The clamp keeps the loop within the stones the board can hold, whatever the slot count says.
  const int32_t slots = std::clamp(board.stoneSlots, 0, kCardMaxStoneSlots);
  for (int32_t i = 0; i < slots; ++i) {
    const float x = stoneX + 8.0f;
    // The row is stacked upwards: stone 0 lies at stoneY + 246, stone 1 at stoneY + 220.
    const float y = stoneY + 246.0f - kStoneStep * static_cast<float>(i);
    const float value = std::clamp(board.stones[static_cast<size_t>(i)], 0.0f, kCardStoneReady);
    DrawAt(empty, x, y, 1.0f, kBlendNormal);
    if (lit) {
      // The lit stone fills from the bottom: only its lower part shows.
      const int32_t shown = static_cast<int32_t>(static_cast<float>(lit->height) * value / 100.0f);
      if (shown > 0) {
        const int32_t left = static_cast<int32_t>(x);
        const int32_t bottom = static_cast<int32_t>(y) + lit->height;
        const SurfaceRect source{0, lit->height - shown, lit->width, lit->height};
        lit->DrawRect({left, bottom - shown, left + lit->width, bottom}, &source, 1.0f,
                      kBlendNormal);
      }
    }
    // Only a full stone gets the white picture, added to the colours below so that it glows with
    // the pulse.
    if (value >= kCardStoneReady) DrawAt(white, x, y, pulse, kBlendAdd);
  }
}
