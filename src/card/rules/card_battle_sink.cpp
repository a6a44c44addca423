/*
 * Maps popup images and board sounds to their asset paths, for whoever shows the battle.
 */
#include "card/rules/card_battle_sink.h"

const char* CardFigureImageFile(CardFigureImage image) {
  switch (image) {
    case kCardFigureDamage:
      return "card\\card_figure02.png";
    case kCardFigureLoss:
      return "card\\card_figure03.png";
    case kCardFigureGain:
      return "card\\card_figure04.png";
    case kCardFigureCountdown:
      return "card\\card_figure06.png";
  }
  // Reached only by a value outside the enum; with no default case, a compiler can warn when a new
  // enumerator lacks a path.
  return "";
}

const char* CardBoardSoundFile(CardBoardSound sound) {
  switch (sound) {
    case kCardSoundCard:
      return "card\\se\\トランプ切る音.ogg";
    case kCardSoundDisable:
      return "card\\se\\disable.wav";
    case kCardSoundSortie:
      return "card\\se\\Sortie.wav";
    case kCardSoundAttackOk:
      return "card\\se\\attackok.wav";
    case kCardSoundDrop:
      return "card\\se\\drop.wav";
    case kCardSoundMove:
      return "card\\se\\move.wav";
  }
  return "";
}
