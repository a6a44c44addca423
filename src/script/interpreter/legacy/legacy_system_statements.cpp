// The system statements the executor runs itself: the save, load and configuration screens, the
// quick and automatic loads, the title return and the quit, a web page, scene titles, caption
// popups, the medal and scene replay lists, the configuration number and the graphic cursor.
// A screen they open holds the threads itself while it is open; none of them waits.
#include <cstdint>
#include <optional>
#include <string>

#include "base/files/os_helpers.h"
#include "base/float_to_int.h"
#include "base/task.h"
#include "display/particle/graphic_mouse_cursor.h"
#include "script/commands/legacy_arguments.h"
#include "script/interpreter/legacy/legacy_statements.h"
#include "script/interpreter/script_host.h"
#include "script/interpreter/script_token.h"
#include "settings/default_settings.h"
#include "settings/global_config.h"
#include "settings/save/game_data.h"
#include "system/dialog/dialog_manager.h"
#include "system/system_main_links.h"
#include "system/extras/scene_replay_system.h"

namespace {

constexpr int32_t kLoadSystem = 4103;
constexpr int32_t kSaveSystem = 4104;
constexpr int32_t kQuickLoadSystem = 4105;
constexpr int32_t kAutoLoadSystem = 4106;
constexpr int32_t kConfigSystem = 4107;
constexpr int32_t kSceneReplaySystem = 4108;
constexpr int32_t kQuit = 4113;
constexpr int32_t kWww = 4114;
constexpr int32_t kSceneTitle = 4115;
constexpr int32_t kReset = 4116;
constexpr int32_t kInformationDisplay = 4127;
constexpr int32_t kMedalOpen = 4128;
constexpr int32_t kMedalClose = 4129;
constexpr int32_t kResetMedalData = 4130;
constexpr int32_t kAddMedalData = 4131;
constexpr int32_t kGetUserConfig = 4132;
constexpr int32_t kMouseCursorSet = 4133;
constexpr int32_t kMouseCursorReset = 4134;

constexpr int32_t kSceneTitleFrames = 120;
constexpr char kConfigPage[] = "mainconfig";

// The line the scene replay list returns to: fixed by the first SCENEREPLAYSYSTEM of the run.
std::optional<int32_t> g_sceneReplayLine;

void OpenScreen(CScriptThread& thread, int32_t code) {
  thread.host.EndSceneSkip();
  if (code == kSaveSystem) thread.host.StoreStateToSaveData();
  if (g_gameData) g_gameData->CaptureThumbnail();
  if (code == kLoadSystem) {
    if (g_scriptMain.openLoadScreen) g_scriptMain.openLoadScreen();
  } else if (code == kSaveSystem) {
    if (g_scriptMain.openSaveScreen) g_scriptMain.openSaveScreen();
  } else {
    thread.host.OpenConfigScreen(kConfigPage);
  }
  thread.NextToken();
}

// The quick save is the last slot the save screens list; the automatic one the player's.
void LoadSlot(CScriptThread& thread, int32_t code) {
  thread.host.EndSceneSkip();
  int32_t slot = 0;
  if (code == kQuickLoadSystem) {
    slot = (g_defaultSettings ? g_defaultSettings->configDesign.gameData.maxSize : 3) - 1;
  } else if (g_globalConfig) {
    slot = g_globalConfig->GetAutoSaveSlot();
  }
  // A load resumes the threads at the loaded place; a slot that cannot be read (or a design
  // that lists no slot, which would otherwise reload the story as it stands) leaves the story
  // to go on after the statement.
  if (slot < 0 || !thread.host.LoadStorySlot(slot)) thread.NextToken();
}

void SceneTitle(CScriptThread& thread) {
  thread.host.EndSceneSkip();
  thread.NextToken();
  if (thread.token != kTokenString) thread.Error("シーン名の指定がありません");
  const std::string title = thread.tokenText;
  if (g_gameData) g_gameData->SetSceneTitle(title);
  if (!title.empty()) {
    if (thread.host.ShowsSceneTitles())
      thread.host.OpenInformationDisplay(kSceneTitleFrames, title);
    // The automatic save resumes at this statement.
    thread.messagePos = thread.readPos;
    thread.host.AutoSaveStory();
  }
  thread.NextToken();
}

void Www(CScriptThread& thread) {
  thread.host.EndSceneSkip();
  thread.NextToken();
  if (thread.token == kTokenString) {
    OpenWithShell(thread.tokenText);
  } else {
    thread.Error("WWW命令にアドレスの指定がありません");
  }
  thread.NextToken();
}

void InformationDisplay(CScriptThread& thread) {
  const std::string text = ReadLegacyString(thread, nullptr);
  const int32_t frames = TruncateToInt(ReadLegacyNumber(thread));
  thread.host.OpenInformationDisplay(frames, text);
}

// The list goes on over a line break only when the next line starts with ",".
void AddMedalData(CScriptThread& thread) {
  thread.token = ',';
  while (thread.token == ',') {
    thread.NextToken();
    if (thread.tokenText[0] == 0) thread.NextToken();
    thread.NextToken();
    if (thread.token == kTokenNewline) thread.NextToken();
  }
}

void GetUserConfig(CScriptThread& thread) {
  thread.NextToken();
  const std::string name = thread.ParseVariableName();
  SetScriptVariable(name, g_globalConfig ? g_globalConfig->GetUserConfig() : 0);
}

void MouseCursorSet(CScriptThread& thread) {
  const std::string image = ReadLegacyString(thread, "ファイル名の指定がありません");
  CheckLegacyComma(thread);
  const auto x = ReadLegacyFloat(thread);
  CheckLegacyComma(thread);
  const auto y = ReadLegacyFloat(thread);
  DeleteTasksOfKind(kGraphicMouseCursorKind);
  // The image's point (x, y) sits on the mouse.
  new CAdvGraphicMouseCursor(image, -x, -y);
}

ScriptTurn SceneReplaySystem(CScriptThread& thread) {
  if (!g_sceneReplayLine) g_sceneReplayLine = thread.LineOfPosition(thread.readPos - 1) - 2;
  new CSceneReplaySystem(*g_sceneReplayLine);
  thread.NextToken();
  return ScriptTurn::kStop;
}

// The frame loop ends after this frame. The thread steps past the statement all the same, so
// that one running off the end of the scripts (where the loader puts a quit) rests there.
ScriptTurn Quit(CScriptThread& thread) {
  if (g_systemMain.quitRequested) *g_systemMain.quitRequested = 1;
  thread.NextToken();
  return ScriptTurn::kStop;
}

ScriptTurn Reset(CScriptThread& thread) {
  thread.host.EndSceneSkip();
  thread.host.ReturnStoryToTitle("TITLE");
  return ScriptTurn::kStop;
}

}  // namespace

bool RunLegacySystemStatement(CScriptThread& thread, ScriptTurn& turn) {
  ScriptTurn next = ScriptTurn::kNext;
  switch (thread.token) {
    case kLoadSystem:
    case kSaveSystem:
    case kConfigSystem:
      OpenScreen(thread, thread.token);
      break;
    case kQuickLoadSystem:
    case kAutoLoadSystem:
      LoadSlot(thread, thread.token);
      break;
    case kSceneReplaySystem:
      next = SceneReplaySystem(thread);
      break;
    case kQuit:
      next = Quit(thread);
      break;
    case kWww:
      Www(thread);
      break;
    case kSceneTitle:
      SceneTitle(thread);
      break;
    case kReset:
      next = Reset(thread);
      break;
    case kInformationDisplay:
      InformationDisplay(thread);
      break;
    case kMedalOpen:
      thread.host.CloseMedalSystem();
      thread.host.OpenMedalSystem();
      thread.NextToken();
      break;
    case kMedalClose:
      thread.host.CloseMedalSystem();
      thread.NextToken();
      break;
    case kResetMedalData:
      thread.NextToken();
      break;
    case kAddMedalData:
      AddMedalData(thread);
      break;
    case kGetUserConfig:
      GetUserConfig(thread);
      break;
    case kMouseCursorSet:
      MouseCursorSet(thread);
      break;
    case kMouseCursorReset:
      DeleteTasksOfKind(kGraphicMouseCursorKind);
      thread.NextToken();
      break;
    default:
      return false;
  }
  turn = next;
  return true;
}
