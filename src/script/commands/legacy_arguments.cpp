/*
 * Reads the arguments of statements written without brackets, working one token ahead. A numeric
 * reader steps off the current token, the keyword or a separator, evaluates the expression behind
 * it and leaves the token after that current, so calls chain in the order the arguments are
 * written. ReadLegacyNumber doesn't look at what it steps off; where a comma matters, the caller
 * tests it first.
 */
#include "script/commands/legacy_arguments.h"

#include <cstring>

#include "base/files/path_utils.h"
#include "base/float_range.h"
#include "base/float_to_int.h"
#include "script/interpreter/script_thread.h"
#include "script/interpreter/script_token.h"
#include "settings/global_config.h"
#include "settings/save/game_data.h"

double ReadLegacyNumber(CScriptThread& thread) {
  thread.NextToken();
  return thread.EvalExpression();
}

int32_t ReadLegacyInteger(CScriptThread& thread) {
  return TruncateToInt(ReadLegacyNumber(thread));
}

float ReadLegacyFloat(CScriptThread& thread) {
  return ClampToFloat(ReadLegacyNumber(thread));
}

std::string ReadLegacyString(CScriptThread& thread, const char* missing) {
  thread.NextToken();
  if (missing && thread.token != kTokenString) thread.Error(missing);
  // The text is copied before NextToken moves on, since tokenText belongs to the current token.
  std::string text = thread.tokenText;
  thread.NextToken();
  return text;
}

void CheckLegacyComma(CScriptThread& thread) {
  if (thread.token != ',') thread.Error("','がありません");
}

int32_t ReadLegacyIntegerAfterComma(CScriptThread& thread) {
  CheckLegacyComma(thread);
  return ReadLegacyInteger(thread);
}

double ReadLegacyOptional(CScriptThread& thread, double fallback) {
  return thread.token == ',' ? ReadLegacyNumber(thread) : fallback;
}

std::string ReadLegacyVariableName(CScriptThread& thread) {
  thread.NextToken();
  return thread.ParseVariableName();
}

GameSaveRecord* LegacySaveRecord() {
  // The result is also null when game data exists without a save record.
  return g_gameData ? g_gameData->gameSaveRecord : nullptr;
}

LegacyValueList ReadLegacyValueList(CScriptThread& thread) {
  LegacyValueList list;
  for (;;) {
    const double value = ReadLegacyNumber(thread);
    // Values past the limit are still evaluated, so the thread ends up behind the whole list.
    if (list.count < kLegacyValueListSize) list.values[list.count++] = value;
    if (thread.token != ',' || thread.AtEnd()) break;
  }
  return list;
}

bool IsLayerSlot(int32_t slot) {
  // A slot of -1 fails too, so a caller can pass on its "no layer" value untested.
  return slot >= 0 && slot < kLayerSlotCount;
}

CScriptHost::PicturePlacement ReadLegacyPlacement(CScriptThread& thread, bool withAngle) {
  CScriptHost::PicturePlacement place;
  // With ", 10, 20" alone, only positioned is set; scale and angle keep their defaults.
  if (thread.token != ',') return place;
  place.positioned = true;
  place.x = ReadLegacyFloat(thread);
  place.y = ReadLegacyFloat(thread);
  if (thread.token != ',') return place;
  place.scaled = true;
  place.scaleX = PercentToFactor(ReadLegacyNumber(thread));
  place.scaleY = PercentToFactor(ReadLegacyNumber(thread));
  // Without withAngle a comma after the scale stays current and unread.
  if (!withAngle || thread.token != ',') return place;
  place.turned = true;
  place.angle = ReadLegacyFloat(thread);
  return place;
}

double ReadLegacyLiteral(CScriptThread& thread, double fallback) {
  thread.NextToken();
  // The newline stays current, so nothing on the next line is taken as the argument.
  if (thread.token == kTokenNewline || thread.token == kTokenEnd) return fallback;
  if (thread.token != kTokenNumber) {
    // An expression in its place is read past and counts for nothing: left as the current
    // token, a name would be run as the start of an assignment and stop the script.
    thread.EvalExpression();
    return fallback;
  }
  const double value = thread.tokenNumber;
  thread.NextToken();
  return value;
}

int32_t MillisecondsToFrames(double milliseconds) {
  // Anything under 15 ms gives 0 frames.
  return TruncateToInt(milliseconds / 15.0);
}

bool IsLayerFileEnabled(const std::string& file) {
  std::string extension = GetFileExtension(file);
  for (char& c : extension) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  // Without a configuration the mode counts as 3, which lets effect files through.
  const int32_t mode = g_globalConfig ? g_globalConfig->GetEffectMode() : 3;
  return !(mode >= 0 && mode <= 2 && extension == "efk");
}

int32_t FindInString(const std::string& text, const char* needle) {
  if (needle == nullptr || *needle == 0) return 0;
  // The position counts bytes, not characters.
  const size_t at = text.find(needle);
  return at == std::string::npos ? -1 : static_cast<int32_t>(at);
}
