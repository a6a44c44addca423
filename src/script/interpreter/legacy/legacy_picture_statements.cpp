// The picture statements the executor runs itself: the CG and background pictures with their
// wait, the standing characters laid out across the screen, the character records, the
// full-screen effect picture and the screen transition. Separators are stepped over without a
// test unless a statement reports a missing ",".
#include <cstdint>
#include <string>

#include "base/log.h"
#include "base/task.h"
#include "display/transition/transition.h"
#include "script/commands/legacy_arguments.h"
#include "script/interpreter/legacy/legacy_statements.h"
#include "script/interpreter/script_host.h"
#include "script/interpreter/script_token.h"
#include "settings/save/game_data.h"

namespace {

constexpr int32_t kCg = 4308;
constexpr int32_t kCgFast = 4309;
constexpr int32_t kCgWait = 4310;
constexpr int32_t kSetCgEffectTime = 4311;
constexpr int32_t kSetCgWaitTime = 4312;
constexpr int32_t kSetCgLayer = 4313;
constexpr int32_t kBg = 4314;
constexpr int32_t kBgFast = 4315;
constexpr int32_t kBgWait = 4316;
constexpr int32_t kSetBgEffectTime = 4317;
constexpr int32_t kSetBgWaitTime = 4318;
constexpr int32_t kSetBgLayer = 4319;
constexpr int32_t kChara = 4322;
constexpr int32_t kCharaOff = 4324;
constexpr int32_t kCharaName = 4325;
constexpr int32_t kCharaClothes = 4326;
constexpr int32_t kCharaSize = 4327;
constexpr int32_t kCharaFolder = 4328;
constexpr int32_t kEffect = 4329;
constexpr int32_t kSetEffectLayer = 4331;
constexpr int32_t kTransition = 4332;

// A character's layer leaves the others this many frames of wait: CGFAST and BGFAST after a
// CHARA still wait.
constexpr int32_t kCharaWaitCount = 60;
constexpr int32_t kLastCharacter = 127;

using Placement = CScriptHost::PicturePlacement;

// CG and BG (the wait counter set first) and CGFAST and BGFAST: the picture is shown and the
// thread waits in the picture's wait state, whatever followed the keyword.
void ShowPicture(CScriptThread& thread, bool cg, bool setCounter) {
  if (setCounter) {
    thread.waitCount =
        g_gameData ? (cg ? g_gameData->GetCgWaitTime() : g_gameData->GetBgWaitTime()) : 1;
  }
  thread.host.CloseWindowForPicture(cg);
  thread.NextToken();
  if (thread.token == kTokenString) {
    const std::string file = thread.tokenText;
    thread.NextToken();
    const Placement place = ReadLegacyPlacement(thread, false);
    thread.host.ShowPicture(cg, file, place);
  }
  thread.savedToken = thread.token;
  thread.token = cg ? kCgWait : kBgWait;
}

// Counts the wait down; it ends (the thread going on in this frame) when it runs out or the
// story is fast-forwarded, and leaves the counter at 1.
ScriptTurn PictureWait(CScriptThread& thread) {
  --thread.waitCount;
  if (!thread.host.IsFastSkipping() && thread.waitCount > 0) return ScriptTurn::kStop;
  thread.waitCount = 1;
  thread.token = thread.savedToken;
  return ScriptTurn::kNext;
}

void SetSetting(CScriptThread& thread, void (CGameData::*set)(int32_t)) {
  const int32_t value = ReadLegacyInteger(thread);
  if (g_gameData) (g_gameData->*set)(value);
}

// A character outside the layer slots is logged with its place; the script goes on and the
// statement treats the character as an empty slot that keeps nothing.
void ReportCharacterOutside(CScriptThread& thread, int32_t c, const char* statement) {
  if (c >= 0 && c <= kLastCharacter) return;
  const int32_t line = thread.LineOfPosition(thread.readPos - 1);
  const ScriptLocation where = thread.host.LocationOfLine(line - 1);
  LogError("%s(%d行目): %s %d: レイヤ総数を超えています (characters are 0..%d; nothing is kept)",
           where.file.c_str(), where.line, statement, c, kLastCharacter);
}

// CHARA c, file[, x, y[, sx, sy[, angle]]]: a character past the last slot is a script error
// (the statement still completes, the script stops at its next turn); one below 0 is logged.
// Either acts as an empty slot. A missing file ends the statement without a layout.
void Chara(CScriptThread& thread) {
  thread.waitCount = kCharaWaitCount;
  const int32_t c = ReadLegacyInteger(thread);
  if (c > kLastCharacter) {
    thread.Error("レイヤ総数を超えています");
  } else {
    ReportCharacterOutside(thread, c, "CHARA");
  }
  if (thread.token != ',') thread.Error("','がありません");
  thread.NextToken();
  if (thread.token != kTokenString) return;
  const std::string file = thread.tokenText;
  thread.NextToken();
  Placement place;
  if (!file.empty()) place = ReadLegacyPlacement(thread, true);
  thread.host.ShowCharacter(c, file, place);
}

// The string after a tested ","; a token that is no string is reported and its text taken.
std::string ReadRecordText(CScriptThread& thread) {
  if (thread.token != ',') thread.Error("','がありません");
  thread.NextToken();
  if (thread.token != kTokenString) thread.Error("ファイル名の指定がありません");
  return thread.tokenText;
}

// CHARA_FOLDER, _NAME, _CLOTHES: one text of record c. A record outside 0..127 is not written.
void CharaText(CScriptThread& thread, const char* statement,
               void (CGameData::*set)(int32_t, const std::string&)) {
  const int32_t c = ReadLegacyInteger(thread);
  ReportCharacterOutside(thread, c, statement);
  const std::string text = ReadRecordText(thread);
  if (g_gameData) (g_gameData->*set)(c, text);
  thread.NextToken();
}

// CHARA_SIZE c, size, offset x, offset y.
void CharaSize(CScriptThread& thread) {
  const int32_t c = ReadLegacyInteger(thread);
  ReportCharacterOutside(thread, c, "CHARA_SIZE");
  const std::string size = ReadRecordText(thread);
  thread.NextToken();
  if (thread.token != ',') thread.Error("','がありません");
  const int32_t x = ReadLegacyInteger(thread);
  if (thread.token != ',') thread.Error("','がありません");
  const int32_t y = ReadLegacyInteger(thread);
  if (g_gameData) {
    g_gameData->SetCharaSize(c, size);
    g_gameData->SetCharaValues(c, x, y);
  }
}

void CharaOff(CScriptThread& thread) {
  thread.host.RemoveCharacters();
  thread.NextToken();
}

// EFFECT file[, x, y[, sx, sy]]: an empty name takes the effect picture away.
void Effect(CScriptThread& thread) {
  thread.NextToken();
  if (thread.token != kTokenString) {
    thread.NextToken();
    return;
  }
  const std::string file = thread.tokenText;
  thread.NextToken();
  Placement place;
  if (!file.empty()) place = ReadLegacyPlacement(thread, false);
  thread.host.ShowEffectPicture(file, file.empty() || IsLayerFileEnabled(file), place);
}

// TRANSITION rule[, frames[, border]]: the screen as it stands is wiped away through the rule
// picture. Running transitions end first; none starts while fast-forwarding.
void Transition(CScriptThread& thread) {
  DeleteTasksOfKind(kTransitionKind);
  thread.NextToken();
  if (thread.token != kTokenString || thread.host.IsFastSkipping()) {
    thread.NextToken();
    return;
  }
  const std::string rule = thread.tokenText;
  thread.NextToken();
  int32_t frames = 120;
  int32_t border = 255;
  if (thread.token == ',') {
    frames = ReadLegacyInteger(thread);
    if (thread.token == ',') border = ReadLegacyInteger(thread);
  }
  new CTransition(frames, border, false, rule);
}

}  // namespace

bool RunLegacyPictureStatement(CScriptThread& thread, ScriptTurn& turn) {
  turn = ScriptTurn::kNext;
  switch (thread.token) {
    case kCg:
    case kCgFast:
    case kBg:
    case kBgFast:
      ShowPicture(thread, thread.token <= kCgFast, thread.token == kCg || thread.token == kBg);
      break;
    case kCgWait:
    case kBgWait:
      turn = PictureWait(thread);
      break;
    case kSetCgEffectTime:
      SetSetting(thread, &CGameData::SetCgEffectTime);
      break;
    case kSetCgWaitTime:
      SetSetting(thread, &CGameData::SetCgWaitTime);
      break;
    case kSetCgLayer:
      SetSetting(thread, &CGameData::SetCgLayer);
      break;
    case kSetBgEffectTime:
      SetSetting(thread, &CGameData::SetBgEffectTime);
      break;
    case kSetBgWaitTime:
      SetSetting(thread, &CGameData::SetBgWaitTime);
      break;
    case kSetBgLayer:
      SetSetting(thread, &CGameData::SetBgLayer);
      break;
    case kSetEffectLayer:
      SetSetting(thread, &CGameData::SetEffectLayer);
      break;
    case kChara:
      Chara(thread);
      break;
    case kCharaOff:
      CharaOff(thread);
      break;
    case kCharaName:
      CharaText(thread, "CHARA_NAME", &CGameData::SetCharaName);
      break;
    case kCharaClothes:
      CharaText(thread, "CHARA_CLOTHES", &CGameData::SetCharaClothes);
      break;
    case kCharaFolder:
      CharaText(thread, "CHARA_FOLDER", &CGameData::SetCharaFolder);
      break;
    case kCharaSize:
      CharaSize(thread);
      break;
    case kEffect:
      Effect(thread);
      break;
    case kTransition:
      Transition(thread);
      break;
    default:
      return false;
  }
  return true;
}
