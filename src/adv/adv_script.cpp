// The adventure host's making and ending, and the background sounds it starts.
#include "adv/adv_script.h"

#include <algorithm>
#include <cstring>

#include "adv/effects/effect_controler.h"
#include "adv/window/message_window.h"
#include "base/files/folders.h"
#include "base/log.h"
#include "base/task.h"
#include "display/surface.h"
#include "display/text/text_host.h"
#include "io/sound_channels.h"
#include "script/commands/command_dispatch.h"
#include "script/commands/keyword_table.h"
#include "settings/save/game_data.h"

namespace {

// A saved sound state: the mark at byte 0 and the file name, zero-terminated, from byte 1.
template <size_t N>
bool StateHolds(const uint8_t (&state)[N], const std::string& file) {
  return state[0] != 0 &&
         std::strncmp(reinterpret_cast<const char*>(state + 1), file.c_str(), N - 1) == 0 &&
         file.size() < N - 1;
}

template <size_t N>
void MarkState(uint8_t (&state)[N], const std::string& file) {
  state[0] = 1;
  const size_t length = std::min(file.size(), N - 2);
  std::memcpy(state + 1, file.data(), length);
  state[1 + length] = 0;
}

template <typename Channel, size_t N>
bool PlayBackground(Channel* channel, uint8_t (&state)[N], const std::string& file, bool loop) {
  if (StateHolds(state, file)) return true;
  if (channel) channel->Play(loop, 0, file);
  MarkState(state, file);
  return true;
}

}  // namespace

CAdvScript::CAdvScript() {
  dispatch = [](CScriptThread& thread, int32_t code) { return DispatchCommand(thread, code); };
  // A fresh symbol table takes the keywords as definitions; one that already holds them (a host
  // made again in the same run) takes them over.
  const bool fresh = !g_gameData || g_gameData->scriptSaveData.script.Variable.Size() == 0;
  RegisterScriptKeywords(
      fresh ? 2 : 1,
      [this](const std::string& name, int32_t mode) -> ScriptSymbol& {
        return FindSymbol(name, mode);
      },
      [](const std::string& name, uint32_t colour) {
        if (g_scriptMain.commandNames) g_scriptMain.commandNames->emplace_back(name, colour);
      });
  taskSlots[kMessageWindowSlot] = CreateMessageWindow("messagewindow");
  if (g_taskHeap) effectController = new CAdvEffectControler();
  if (g_gameData && g_gameData->gameSaveRecord) g_gameData->gameSaveRecord->cgLayer = 0;
  ClearSlots();
}

CAdvScript::~CAdvScript() {
  if (readMarksLoaded) SaveReadMarks(g_userDataFolder + kReadMarksFileName);
  CollectGlobalFlags();
  // The main object ends the task list before it deletes the host; a host that goes first takes
  // its window along, so that no task is left reading a host that is gone.
  if (g_taskHeap) {
    delete taskSlots[kMessageWindowSlot];
    delete taskSlots[kStaffRollSlot];
    delete effectController;
  }
  taskSlots[kMessageWindowSlot] = nullptr;
  taskSlots[kStaffRollSlot] = nullptr;
  effectController = nullptr;
  for (CSurface*& surface : gaiji) {
    delete surface;
    surface = nullptr;
  }
}

CAdvText* CAdvScript::MessageWindow() const {
  return static_cast<CAdvText*>(taskSlots[kMessageWindowSlot]);
}

bool CAdvScript::PlayBackgroundSE(const std::string& file, bool loop) {
  if (!g_gameData || !g_gameData->gameSaveRecord) return false;
  return PlayBackground(g_textHost.backgroundSe, g_gameData->gameSaveRecord->backgroundSeState,
                        file, loop);
}

bool CAdvScript::PlayBackgroundHSE(const std::string& file, bool loop) {
  if (!g_gameData || !g_gameData->gameSaveRecord) return false;
  return PlayBackground(g_textHost.backgroundHse, g_gameData->gameSaveRecord->backgroundHseState,
                        file, loop);
}
