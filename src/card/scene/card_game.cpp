#include "card/scene/card_game.h"

#include "card/rules/card_battle.h"

class CardSceneLinks {};

CCardGame::CCardGame(int32_t playerHp, int32_t playerId, int32_t enemyHp, int32_t enemyId,
                     int32_t limit)
    : Task(kPriority),
      playerFaceId(playerId),
      enemyFaceId(enemyId),
      playerFaceHp(playerHp),
      enemyFaceHp(enemyHp),
      timeLimit(limit < 0 ? 0 : limit) {
  kind = kKind;
}

CCardGame::~CCardGame() { DeleteTasksOfKind(68); }

CCardGame* CCardGame::Current() { return nullptr; }

void CCardGame::Update() {
  ++frameCounter;
  if (timeLimit > 0 && --timeLimit == 0) delete this;
}

void CCardGame::Draw() {}

void CCardGame::BuildBoards() {}
void CCardGame::CheckOutcome() {}
void CCardGame::End() {}
void CCardGame::PlayFaceVoices() {}
