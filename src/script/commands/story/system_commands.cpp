// The system statements: questions to the player (yes/no and a line of text), random numbers,
// the ADV menu switches and designs, the save, load and bookmark screens, the title return and
// the quit, and EXEC, which starts another program once the player agrees. A statement that
// opens a screen waits for it in its wait state; the screen holds every thread while it is open.
#include <algorithm>
#include <cstdint>
#include <string>

#include "base/files/os_helpers.h"
#include "base/files/path_utils.h"
#include "base/log.h"
#include "base/rand.h"
#include "base/task.h"
#include "kit/system.h"
#include "script/commands/command_dispatch_handlers.h"
#include "script/commands/position_list.h"
#include "script/interpreter/script_host.h"
#include "script/interpreter/script_thread.h"
#include "settings/global_config.h"
#include "settings/save/game_data.h"
#include "system/dialog/dialog_manager.h"
#include "system/save/bookmark.h"

namespace {

constexpr int32_t kInputTextCode = 513;
constexpr int32_t kInputTextState = 514;
constexpr int32_t kYesNoCode = 515;
constexpr int32_t kYesNoState = 516;
constexpr int32_t kRandomGetCode = 535;
constexpr int32_t kRandomSeedCode = 536;
constexpr int32_t kMenuOffCode = 8220;
constexpr int32_t kMenuOnCode = 8221;
constexpr int32_t kMenuBottomCode = 8222;
constexpr int32_t kMenuTopCode = 8223;
constexpr int32_t kBookmarkLoadCode = 8224;
constexpr int32_t kBookmarkSaveCode = 8225;
constexpr int32_t kBookmarkSelectCode = 8226;
constexpr int32_t kBookmarkState = 8227;
constexpr int32_t kTitleCode = 8228;
constexpr int32_t kTitleState = 8229;
constexpr int32_t kQuitCode = 8230;
constexpr int32_t kQuitState = 8231;
constexpr int32_t kExecCode = 8370;
constexpr int32_t kExecState = 8371;

constexpr char kExecQuestion[] = "外部プログラムを起動します。よろしいですか?";
// The default text the input field takes, in bytes.
constexpr size_t kInputTextLimit = 126;

// The program EXEC starts once the player agrees.
std::string g_execProgram;

bool SystemScreenOpen() {
  return g_scriptMain.systemScreenOpen && *g_scriptMain.systemScreenOpen;
}

// A menu's new design shows at once when the player lets designs switch; otherwise it is only
// recorded and shows from the next load.
bool DesignsSwitchAtOnce() {
  return g_globalConfig && g_globalConfig->AutomaticWindowSwitching;
}

// A value statement writes into the variable referenced last when it started.
void TakeResultVariable() {
  if (g_gameData) g_gameData->resultVariableName = g_gameData->lastVariableName;
}

ScriptSymbol* ResultVariable(CScriptThread& thread) {
  if (!g_gameData) return nullptr;
  std::string name = g_gameData->resultVariableName;
  StringToUpper(name);
  return &thread.FindSymbol(name, 1);
}

// The text cut to at most `limit` bytes at a whole character.
std::string CutText(const std::string& text, size_t limit) {
  const size_t length = Utf8FittingLength(text, limit);
  if (length < text.size()) {
    LogWarning("DIALOG.INPUT.TEXT: the default text is cut to %zu bytes", length);
  }
  return text.substr(0, length);
}

// Bytes the field takes, terminator included: three a character and one, within 1..127.
int32_t InputLimit(int32_t characters) {
  const int64_t limit = int64_t{characters} * 3 + 1;
  return limit <= 0 || limit > CDialogManager::kDefaultInputLimit
             ? CDialogManager::kDefaultInputLimit
             : static_cast<int32_t>(limit);
}

// The question is asked; until an answer comes (or when no dialog can be made) it stands as no,
// with the default text.
void AskInputText(CScriptThread& thread, const PositionList& list) {
  CScriptHost& host = thread.host;
  const std::string initial = CutText(host.ExpandText(list.Text(1)), kInputTextLimit);
  host.dialogAnswer = 1.0;
  host.dialogText = initial;
  CDialogManager* dialog =
      new CDialogManager(kDialogTextInput, 0, host.ExpandText(list.Text(0)));
  if (!dialog) return;
  dialog->inputLimit = InputLimit(list.Integer(2));
  dialog->SetInputText(initial);
}

void AskYesNo(CScriptHost& host, const std::string& question) {
  host.dialogAnswer = 1.0;
  new CDialogManager(kDialogScriptYesNo, 0, question);
}

void OpenBookmarkScreen(CScriptHost& host, int32_t code) {
  if (code == kBookmarkLoadCode) {
    if (g_scriptMain.openLoadScreen) g_scriptMain.openLoadScreen();
  } else if (code == kBookmarkSaveCode) {
    host.StoreStateToSaveData();
    if (g_scriptMain.openSaveScreen) g_scriptMain.openSaveScreen();
  } else {
    new CBookmark("select");
  }
}

// The wait states of the screens; true while the thread holds.
bool RunWaitState(CScriptThread& thread) {
  CScriptHost& host = thread.host;
  switch (thread.token) {
    case kInputTextState:
      if (ScriptSymbol* result = ResultVariable(thread)) result->strValue = host.dialogText;
      break;
    case kYesNoState:
      if (ScriptSymbol* result = ResultVariable(thread)) result->value = host.dialogAnswer;
      break;
    case kBookmarkState:
      if (HasTaskOfKind(kConfigScreenKind)) return true;
      break;
    case kTitleState:
    case kQuitState:
      if (SystemScreenOpen()) return true;
      break;
    case kExecState:
      if (SystemScreenOpen()) return true;
      if (host.dialogAnswer == 0.0) {
        RunProgram(GetFolderName(g_execProgram).c_str(), GetFileName(g_execProgram).c_str());
      }
      break;
  }
  thread.NextToken();
  return false;
}

bool IsWaitState(int32_t code) {
  return code == kInputTextState || code == kYesNoState || code == kBookmarkState ||
         code == kTitleState || code == kQuitState || code == kExecState;
}

bool IsSystemCode(int32_t code) {
  return (code >= kInputTextCode && code <= kYesNoState) || code == kRandomGetCode ||
         code == kRandomSeedCode || (code >= kMenuOffCode && code <= kQuitState) ||
         code == kExecCode || code == kExecState;
}

// The statements that read their arguments as the executor's own list.
bool RunListedStatement(CScriptThread& thread, int32_t code) {
  const std::string first = thread.ParseArgumentList();
  switch (code) {
    case kTitleCode:
      new CDialogManager(kDialogTitle, 0, "");
      thread.token = kTitleState;
      break;
    case kQuitCode:
      new CDialogManager(kDialogExit, 0, "");
      thread.token = kQuitState;
      break;
    case kExecCode:
      // Only programs of the game's own folder are offered to the player.
      if (first.empty() || first[0] == '\\' || first[0] == '/' ||
          first.find(':') != std::string::npos ||
          LeavesItsFolder(first)) {
        LogError("EXEC: \"%s\" is not a program in the game's folder; nothing is started",
                 first.c_str());
        thread.NextToken();
        return false;
      }
      g_execProgram = GetCurrentFolder() + first;
      thread.messagePos = thread.readPos;
      AskYesNo(thread.host, kExecQuestion);
      thread.token = kExecState;
      return true;
  }
  return RunWaitState(thread);
}

}  // namespace

bool ExecuteSystemCommand(CScriptThread& thread) {
  const int32_t code = thread.token;
  if (!IsSystemCode(code)) return false;
  if (IsWaitState(code)) return RunWaitState(thread);
  if (code == kTitleCode || code == kQuitCode || code == kExecCode) {
    return RunListedStatement(thread, code);
  }
  CScriptHost& host = thread.host;
  const bool delivers = code == kInputTextCode || code == kYesNoCode || code == kRandomGetCode;
  if (delivers) TakeResultVariable();
  if (code == kInputTextCode || code == kYesNoCode) thread.messagePos = thread.readPos;
  PositionList list;
  if (!ReadPositionList(thread, list)) return false;
  switch (code) {
    case kInputTextCode:
      AskInputText(thread, list);
      thread.token = kInputTextState;
      return true;
    case kYesNoCode:
      AskYesNo(host, host.ExpandText(list.Text(0)));
      thread.token = kYesNoState;
      return true;
    case kRandomGetCode:
      if (ScriptSymbol* result = ResultVariable(thread)) {
        result->value = list.Number(0) + GetRand(list.Integer(1));
      }
      break;
    case kRandomSeedCode:
      if (g_scriptMain.rand) g_scriptMain.rand->Seed(static_cast<uint32_t>(list.Integer(0)));
      break;
    case kMenuOffCode:
    case kMenuOnCode:
      host.topMenuEnabled = host.bottomMenuEnabled = code == kMenuOnCode ? 1 : 0;
      thread.NextToken();
      break;
    case kMenuTopCode:
      if (g_gameData) g_gameData->topMenuDesignName = list.Text(0);
      if (DesignsSwitchAtOnce()) host.RecreateTopMenu(list.Text(0));
      break;
    case kMenuBottomCode:
      if (g_gameData) g_gameData->bottomMenuDesignName = list.Text(0);
      if (DesignsSwitchAtOnce()) host.RecreateBottomMenu(list.Text(0));
      break;
    case kBookmarkLoadCode:
    case kBookmarkSaveCode:
    case kBookmarkSelectCode:
      OpenBookmarkScreen(host, code);
      thread.token = kBookmarkState;
      return RunWaitState(thread);
  }
  return false;
}
