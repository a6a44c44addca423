// The medal, scene, end-of-play, debugging and score statements the executor runs itself: the
// medal popup and the medal count, scenes marked as seen for the replay lists, the end of a scene
// (and of a scene replay), the end of play, variable look-ups, and the score hand-over. Every
// statement leaves the token after its last argument current, but for SCENEEND in a replay and
// PLAYEND, which stop the thread where it stands.
#include <cstdint>
#include <string>

#include "base/float_to_int.h"
#include "script/commands/extras/extras_host.h"
#include "script/commands/legacy_arguments.h"
#include "script/commands/story/choice_host.h"
#include "script/interpreter/legacy/legacy_statements.h"
#include "script/interpreter/script_host.h"
#include "script/interpreter/script_token.h"
#include "settings/global_flag.h"
#include "settings/save/game_data.h"

namespace {

constexpr int32_t kMedal = 4409;
constexpr int32_t kGetMedalNumber = 4410;
constexpr int32_t kScene = 4414;
constexpr int32_t kSceneEnd = 4415;
constexpr int32_t kGetSceneReplay = 4416;
constexpr int32_t kPlayEnd = 4417;
constexpr int32_t kDebugVariable = 4425;
constexpr int32_t kDebugKamisama = 4426;
constexpr int32_t kKomaponEx = 4427;

CGlobalFlag* FlagsOf(CScriptThread& thread) {
  CExtrasHost* extras = dynamic_cast<CExtrasHost*>(&thread.host);
  return extras ? extras->GlobalFlags() : nullptr;
}

// MEDAL n[, further values]: the values after n are read and dropped.
void Medal(CScriptThread& thread) {
  thread.NextToken();
  const int32_t n = TruncateToInt(thread.EvalExpression());
  while (thread.token == ',') {
    thread.NextToken();
    thread.EvalExpression();
  }
  thread.host.ShowMedalGet(n);
}

void GetMedalNumber(CScriptThread& thread) {
  const std::string name = ReadLegacyVariableName(thread);
  const CGlobalFlag* flags = FlagsOf(thread);
  SetScriptVariable(name, flags ? flags->GetMedalNumber() : 0);
}

// SCENE name: the scene counts as seen at once, the player's flags written straight away.
void Scene(CScriptThread& thread) {
  CScriptHost& host = thread.host;
  host.EndSceneSkip();
  thread.NextToken();
  if (thread.token != kTokenString) thread.Error("シーン名の指定がありません");
  const std::string name = thread.tokenText;
  thread.NextToken();
  if (CGlobalFlag* flags = FlagsOf(thread)) {
    flags->MarkSceneSeen(name);
    flags->Save();
  }
}

// SCENEEND: in a scene replay, back to the replay list (the thread stops on the statement);
// otherwise the scene title empties and the story goes on.
ScriptTurn SceneEnd(CScriptThread& thread) {
  CScriptHost& host = thread.host;
  host.EndSceneSkip();
  if (host.IsInSceneReplay()) {
    host.LeaveSceneReplay();
    return ScriptTurn::kStop;
  }
  thread.NextToken();
  if (g_gameData) g_gameData->SetSceneTitle("");
  return ScriptTurn::kNext;
}

void GetSceneReplay(CScriptThread& thread) {
  const std::string name = ReadLegacyVariableName(thread);
  SetScriptVariable(name, thread.host.IsInSceneReplay() ? 1.0 : 0.0);
}

// DEBUGVARIABLE names each variable (a missing one is made) and does nothing else; DEBUGKAMISAMA
// takes one.
void DebugVariables(CScriptThread& thread, bool list) {
  do {
    thread.FindSymbol(ReadLegacyVariableName(thread), 1);
  } while (list && thread.token == ',');
}

// KOMAPONEX n: the score of the last stage hands over into "_SCORE" and "_HISCORE", read as
// unsigned values; skip and auto mode are switched off and stay off.
void KomaponEx(CScriptThread& thread) {
  if (CChoiceHost* choice = dynamic_cast<CChoiceHost*>(&thread.host)) {
    choice->SuspendModesForChoice();
  }
  thread.NextToken();
  thread.EvalExpression();
  SetScriptVariable("_STGCLEAR", 0);
  const int32_t score =
      g_gameData && g_gameData->gameSaveRecord ? g_gameData->gameSaveRecord->score : 0;
  const CGlobalFlag* flags = FlagsOf(thread);
  const int32_t hiScore = flags ? flags->runState.highScore : 0;
  SetScriptVariable("_SCORE", static_cast<double>(static_cast<uint32_t>(score)));
  SetScriptVariable("_HISCORE", static_cast<double>(static_cast<uint32_t>(hiScore)));
  SetScriptVariable("_STGCLEAR", 0);
}

}  // namespace

bool RunLegacyMedalStatement(CScriptThread& thread, ScriptTurn& turn) {
  turn = ScriptTurn::kNext;
  switch (thread.token) {
    case kMedal:
      Medal(thread);
      break;
    case kGetMedalNumber:
      GetMedalNumber(thread);
      break;
    case kScene:
      Scene(thread);
      break;
    case kSceneEnd:
      turn = SceneEnd(thread);
      break;
    case kGetSceneReplay:
      GetSceneReplay(thread);
      break;
    case kPlayEnd:
      // The statement stays current: the script rests here for good.
      thread.host.EndPlay();
      turn = ScriptTurn::kStop;
      break;
    case kDebugVariable:
      DebugVariables(thread, true);
      break;
    case kDebugKamisama:
      DebugVariables(thread, false);
      break;
    case kKomaponEx:
      KomaponEx(thread);
      break;
    default:
      return false;
  }
  return true;
}
