// The battle scene: an opening banner and effect, the two boards built two seconds in, the
// battle watched until a side falls, "win" or "lose" with an effect, the outcome written into
// the card results (card_services.h: cardBattleResult, lastFaceHp, lastWinCardId) and then the
// scene removes itself with every card of the battle. The script statement that made it waits
// until it and every card task are gone.
//
// The rules are the battle core's (card/rules/card_battle.h); the scene turns its cards into card
// tasks, its announcements into effects and sounds, and wraps each board in a CCardPlayer.
#pragma once

#include <cstdint>
#include <memory>

#include "base/task.h"
#include "display/sprite.h"
#include "io/sound.h"
#include "io/sound_channels.h"

class CCardPlayer;
class CardBattle;
class CardPictureWarmup;
class CardSceneLinks;

class CCardGame : public Task {
 public:
  static constexpr int32_t kKind = 69;
  static constexpr float kPriority = 3158.0f;
  // The update that builds the boards.
  static constexpr int32_t kBuildFrame = 120;
  // Frames the outcome shows before the scene ends.
  static constexpr int32_t kEndFrames = 360;
  static constexpr int32_t kBannerFrames = 240;
  static constexpr int32_t kOpeningEffectFrames = 480;

  // Face HP 0 keeps a face card's table toughness; a negative time limit is none (0).
  CCardGame(int32_t playerFaceHp, int32_t playerFaceId, int32_t enemyFaceHp, int32_t enemyFaceId,
            int32_t timeLimit);
  // Deletes both boards and every card task (kind 68), lowers the battle flag and unlocks the
  // story's buttons.
  ~CCardGame() override;
  CCardGame(const CCardGame&) = delete;
  CCardGame& operator=(const CCardGame&) = delete;

  int32_t GetSize() override { return static_cast<int32_t>(sizeof(*this)); }
  void Update() override;
  void Draw() override;

  // The running scene (the newest), or null: the debug menu acts on it.
  static CCardGame* Current();

  // The battle core once the boards are built, else null.
  CardBattle* Battle() const { return battle.get(); }

  int32_t frameCounter = 0;
  int32_t bannerFrames = 0;
  CCardPlayer* playerBoard = nullptr;
  CCardPlayer* enemyBoard = nullptr;
  int32_t playerFaceId = 0;
  int32_t enemyFaceId = 0;
  int32_t playerFaceHp = 0;
  int32_t enemyFaceHp = 0;
  int32_t timeLimit = 0;
  CSprite openingEffect;
  CSprite bannerSprite;
  CSprite endEffect;
  CSprite resultSprite;
  CSE loseSound;
  CVoice voice;
  bool gameOver = false;
  bool playerWon = false;
  int32_t endFrames = 0;

 private:
  void BuildBoards();
  void CheckOutcome();
  void End();
  void PlayFaceVoices();

  std::unique_ptr<CardSceneLinks> links;
  // The decks and the pictures of the build, read and decoded during the opening.
  std::unique_ptr<CardPictureWarmup> warmup;
  std::unique_ptr<CardBattle> battle;
  int32_t effectFrame = 0;
  int32_t endEffectFrame = 0;
};
