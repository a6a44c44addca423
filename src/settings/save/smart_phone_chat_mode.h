// The chat mode of the running game: while it is on, message lines go to the smartphone chat
// instead of the message window. It is a byte of the game-state record, so a save keeps it.
#pragma once

#include <cstdint>

#include "settings/save/game_data.h"

// The byte in the running game's record; null without a game.
inline uint8_t* SmartPhoneChatModeByte() {
  return g_gameData && g_gameData->gameSaveRecord
             ? &g_gameData->gameSaveRecord->smartPhoneChatMode
             : nullptr;
}

inline bool IsSmartPhoneChatMode() {
  const uint8_t* mode = SmartPhoneChatModeByte();
  return mode && *mode != 0;
}

inline void SetSmartPhoneChatMode(bool on) {
  if (uint8_t* mode = SmartPhoneChatModeByte()) *mode = on ? 1 : 0;
}
