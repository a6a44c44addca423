// The least the story needs of the SSG item panel until the real one exists: a panel that marks
// itself shown in the game record, draws nothing and goes once it is closed.
#pragma once

#include "base/task.h"
#include "settings/save/game_data.h"

class CAdvEffectSSGItem : public Task {
 public:
  CAdvEffectSSGItem() { SetShown(1); }
  CAdvEffectSSGItem(const CAdvEffectSSGItem&) = delete;
  CAdvEffectSSGItem& operator=(const CAdvEffectSSGItem&) = delete;

  void Update() override {
    if (closing) delete this;
  }
  void Draw() override {}
  void Close() {
    closing = true;
    SetShown(0);
  }

  bool closing = false;

 private:
  static void SetShown(uint8_t shown) {
    if (g_gameData && g_gameData->gameSaveRecord) g_gameData->gameSaveRecord->ssgItemShown = shown;
  }
};
