// SELECT.TEXT fills an entry of the choice table; SELECT.WAIT (also reached as code 547) shows
// the choice and waits for the pick, which goes into the variable the statement is assigned to.
#include <cstdint>
#include <string>

#include "io/button_set.h"
#include "script/commands/story/choice_host.h"
#include "script/commands/command_dispatch_handlers.h"
#include "script/commands/position_list.h"
#include "script/interpreter/script_host.h"
#include "script/interpreter/script_thread.h"
#include "settings/save/choice_table.h"
#include "settings/save/game_data.h"

namespace {

constexpr int32_t kTextCode = 517;
constexpr int32_t kWaitCode = 519;
constexpr int32_t kChoiceWaitCode = 520;
constexpr int32_t kWaitAliasCode = 547;
// The state of an entry the script filled: in use and clickable.
constexpr int32_t kTextBarKind = 1;
constexpr int32_t kScriptEntryState = 6;

CChoiceHost* ChoiceHostOf(CScriptThread& thread) {
  return dynamic_cast<CChoiceHost*>(&thread.host);
}

GameSaveRecord* Record() {
  return g_gameData ? g_gameData->gameSaveRecord : nullptr;
}

void SelectText(CScriptThread& thread) {
  PositionList list;
  if (!ReadPositionList(thread, list)) return;
  const int32_t id = list.Integer(0);
  if (id < 0 || id >= kScriptButtonEntries) {
    thread.Error("ボタンIDにその値は指定できません");
    return;
  }
  // Variables in the texts take the values they have now, not those at the choice.
  GameSaveRecord* record = Record();
  if (!record) return;
  SetChoiceEntry(*record, id, kTextBarKind, kScriptEntryState, thread.host.ExpandText(list.Text(1)),
                 thread.host.ExpandText(list.Text(2)), list.Integer(3), list.Integer(4), 0);
}

// The choice wait: true while the open choice has no pick yet. Otherwise the pick (-1 when
// there were no entries or no choice could be shown, never the 0 the assignment left, which
// would read as the first entry) goes into the result variable, the choice closes, its table
// is cleared and the thread reads on.
bool WaitForChoice(CScriptThread& thread) {
  CChoiceHost* host = ChoiceHostOf(thread);
  CSpriteButtonCtrl* buttons = host ? host->ChoiceButtons() : nullptr;
  GameSaveRecord* record = Record();
  int32_t result = -1;
  if (buttons && record && CountChoiceEntries(*record) > 0) {
    host->WriteHeldChoiceSave();
    host->MakeAutomaticChoice();
    result = buttons->GetResult();
    if (result == -1) return true;
  }
  if (g_gameData && !g_gameData->resultVariableName.empty()) {
    SetScriptVariable(g_gameData->resultVariableName, result);
  }
  if (buttons) host->CloseSpriteButtonCtrl();
  if (record) ClearScriptButtons(*record);
  thread.token = thread.savedToken;
  thread.messagePos = 0;
  if (host) host->ResumeModesAfterChoice();
  return false;
}

bool SelectWait(CScriptThread& thread) {
  CScriptHost& host = thread.host;
  host.EndSceneSkip();
  // The arguments are read for their side effects only.
  PositionList list;
  ReadPositionList(thread, list);
  if (g_gameData) g_gameData->resultVariableName = g_gameData->lastVariableName;
  // A save made while the choice is open resumes at it.
  thread.messagePos = thread.readPos;
  CChoiceHost* choice = ChoiceHostOf(thread);
  if (choice) {
    choice->ShowSelect();
    choice->SuspendModesForChoice();
  }
  if (thread.token == ')') thread.NextToken();
  thread.savedToken = thread.token;
  thread.token = kChoiceWaitCode;
  // The wait is tested in the same call: a choice with nothing to pick holds nothing up.
  return WaitForChoice(thread);
}

}  // namespace

bool ExecuteSelectCommand(CScriptThread& thread) {
  switch (thread.token) {
    case kTextCode:
      SelectText(thread);
      return false;
    case kWaitCode:
    case kWaitAliasCode:
      return SelectWait(thread);
    case kChoiceWaitCode:
      return WaitForChoice(thread);
    default:
      return false;
  }
}
