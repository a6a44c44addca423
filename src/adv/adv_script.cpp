// The adventure host's making and ending.
#include "adv/adv_script.h"

#include "adv/backlog/backlog_window.h"
#include "adv/effects/effect_controler.h"
#include "adv/effects/glass_save_block.h"
#include "adv/window/message_window.h"
#include "base/files/folders.h"
#include "base/log.h"
#include "base/task.h"
#include "display/surface.h"
#include "script/commands/command_dispatch.h"
#include "script/commands/keyword_table.h"
#include "settings/save/game_data.h"

CAdvScript::CAdvScript() {
  dispatch = ScriptDispatcher(DispatchCommand, CommandSlotTable());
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
  RecreateTopMenu("advtopmenu");
  RecreateBottomMenu("advbottommenu");
  backlogWindow = new CBacklogWindow();
  if (g_taskHeap) effectController = new CAdvEffectControler();
  if (g_gameData && g_gameData->gameSaveRecord) {
    g_gameData->gameSaveRecord->cgLayer = 0;
    // The glass keeps its colour and strength in the story state as it changes them.
    g_glassSaveBlock = reinterpret_cast<GlassSaveBlock*>(g_gameData->gameSaveRecord->story.glass);
  }
  ClearSlots();
  SetCardResults(this);
}

CAdvScript::~CAdvScript() {
  if (&GetCardResults() == static_cast<CardResults*>(this)) SetCardResults(nullptr);
  if (readMarksLoaded) SaveReadMarks(g_userDataFolder + kReadMarksFileName);
  CollectGlobalFlags();
  // The main object ends the task list before it deletes the host; a host that goes first takes
  // its window along, so that no task is left reading a host that is gone.
  if (g_taskHeap) {
    delete taskSlots[kMessageWindowSlot];
    delete taskSlots[kTopMenuSlot];
    delete taskSlots[kBottomMenuSlot];
    delete taskSlots[kStaffRollSlot];
    delete effectController;
    // The choice buttons sound with the host's sounds.
    DestroyChoiceButtons();
  }
  taskSlots[kMessageWindowSlot] = nullptr;
  taskSlots[kTopMenuSlot] = nullptr;
  taskSlots[kBottomMenuSlot] = nullptr;
  taskSlots[kStaffRollSlot] = nullptr;
  effectController = nullptr;
  // The backlog is a task too: gone with the task heap when the list was torn down first.
  if (g_taskHeap) delete backlogWindow;
  backlogWindow = nullptr;
  g_glassSaveBlock = nullptr;
  for (CSurface*& surface : gaiji) {
    delete surface;
    surface = nullptr;
  }
}

CAdvText* CAdvScript::MessageWindow() const {
  return static_cast<CAdvText*>(taskSlots[kMessageWindowSlot]);
}
