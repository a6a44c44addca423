// The least of the script music until the command set is built: the channel plays the name and
// the game state keeps it.
#include "script/commands/script_bgm.h"

#include <algorithm>
#include <cstring>

#include "base/files/path_utils.h"
#include "display/text/text_host.h"
#include "io/sound_channels.h"
#include "settings/save/game_data.h"

void PlayScriptBgm(bool loop, int32_t loopStart, int32_t loopEnd, bool forced, float, float,
                   const std::string& name) {
  std::string file = name;
  StringToLower(file);
  uint8_t* state =
      g_gameData && g_gameData->gameSaveRecord ? g_gameData->gameSaveRecord->bgmState : nullptr;
  constexpr size_t kNameRoom = sizeof(GameSaveRecord::bgmState) - 2;
  if (state && state[0] && !forced) {
    file.assign(reinterpret_cast<const char*>(state + 1),
                strnlen(reinterpret_cast<const char*>(state + 1), kNameRoom));
  } else if (state) {
    const size_t length = std::min(file.size(), kNameRoom);
    std::memcpy(state + 1, file.data(), length);
    state[1 + length] = 0;
  }
  if (g_textHost.bgm) g_textHost.bgm->Play(loop, loop ? loopStart : 0, loop ? loopEnd : 0, file);
}
