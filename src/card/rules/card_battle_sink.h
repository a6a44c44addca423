// What a card battle announces to whoever shows it: effects with their sounds, number popups,
// voice lines, board sounds, and the birth and end of card states. The rules never draw; the
// battle scene turns these calls into tasks, tests record them. Every call has an empty default.
#pragma once

#include <string>

struct CardBattleState;

// An effect (".efk") with its sound. Positions are relative to the screen centre. A travelling
// effect starts at (x, y) and flies to (toX, toY) over `flightFrames`; a still one has 0 there.
struct CardEffectCall {
  const CardBattleState* card = nullptr;  // the card it plays on, when it plays on one
  float x = 0.0f;
  float y = 0.0f;
  float toX = 0.0f;
  float toY = 0.0f;
  int flightFrames = 0;
  float scale = 1.0f;
  int delay = 0;  // frames before the effect and its sound start
  std::string effect;
  std::string sound;  // empty: no sound
};

// The digit images of the number popups.
enum CardFigureImage {
  kCardFigureDamage,     // "card\card_figure02.png"
  kCardFigureLoss,       // "card\card_figure03.png": toughness lost
  kCardFigureGain,       // "card\card_figure04.png": a value changed upward, or a cost lowered
  kCardFigureCountdown,  // "card\card_figure06.png": count-down seconds
};
const char* CardFigureImageFile(CardFigureImage image);

// The board's own sounds: the card sound on the system-sound channel, the rest on sound-effect
// channels of the board.
enum CardBoardSound {
  kCardSoundCard,      // "card\se\トランプ切る音.ogg" (system sound)
  kCardSoundDisable,   // "card\se\disable.wav"
  kCardSoundSortie,    // "card\se\Sortie.wav"
  kCardSoundAttackOk,  // "card\se\attackok.wav"
  kCardSoundDrop,      // "card\se\drop.wav"
  kCardSoundMove,      // "card\se\move.wav"
};
const char* CardBoardSoundFile(CardBoardSound sound);

class CardBattleSink {
 public:
  virtual ~CardBattleSink() = default;

  virtual void OnEffect(const CardEffectCall& call) { (void)call; }
  // A rising number at the card's screen position.
  virtual void OnFigurePopup(const CardBattleState& card, int value, CardFigureImage image) {
    (void)card, (void)value, (void)image;
  }
  // The card's voice channel stops and plays `line` (already picked from voice list `kind`).
  virtual void OnVoice(const CardBattleState& card, int kind, const std::string& line) {
    (void)card, (void)kind, (void)line;
  }
  // `side` is the board's side (0 player, 1 opponent).
  virtual void OnBoardSound(int side, CardBoardSound sound) { (void)side, (void)sound; }
  // A card state was made (after its record values are set) and is about to end: its memory is
  // freed right after OnCardDeleted returns, so a viewer must forget it there.
  virtual void OnCardCreated(CardBattleState& card) { (void)card; }
  virtual void OnCardDeleted(CardBattleState& card) { (void)card; }
};
