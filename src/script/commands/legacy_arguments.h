// What the single-word statements of the legacy handler share: arguments written after the
// keyword without brackets and separated by commas, value lists, layer slots, millisecond
// waits, and the checks their file names go through.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "base/float_range.h"
#include "script/interpreter/script_host.h"

class CScriptThread;
struct GameSaveRecord;

inline constexpr int32_t kLegacyValueListSize = 20;
inline constexpr int32_t kLayerSlotCount = 128;

// The expression that starts at the token after the current one (the keyword or a separator);
// the token after the expression becomes current.
double ReadLegacyNumber(CScriptThread& thread);
// The same, truncated toward zero.
int32_t ReadLegacyInteger(CScriptThread& thread);
float ReadLegacyFloat(CScriptThread& thread);
// The text of the token after the current one, which should be a string: else `missing` is
// reported (when one is given) and the token's text is taken as it is. The token after it
// becomes current.
std::string ReadLegacyString(CScriptThread& thread, const char* missing = nullptr);
// A tested comma: reports "','がありません" when the current token is not ",". Reading goes on.
void CheckLegacyComma(CScriptThread& thread);
// A tested comma, then the integer after it (read whether the comma was there or not).
int32_t ReadLegacyIntegerAfterComma(CScriptThread& thread);
// An optional number after ",": read when the current token is ",", else `fallback`.
double ReadLegacyOptional(CScriptThread& thread, double fallback);
// The name of the variable that starts at the token after the current one; the token after
// the name becomes current.
std::string ReadLegacyVariableName(CScriptThread& thread);
// The story's save record, or null while no game data is loaded.
GameSaveRecord* LegacySaveRecord();

// One value, then more while a "," follows; the first 20 are kept, the rest read past.
struct LegacyValueList {
  std::array<double, kLegacyValueListSize> values{};
  int32_t count = 0;
  double operator[](int32_t i) const { return i < count ? values[i] : 0.0; }
};
LegacyValueList ReadLegacyValueList(CScriptThread& thread);

bool IsLayerSlot(int32_t slot);
// [, x, y [, scale x %, scale y % [, angle]]] after a picture's file, each pair read while the
// current token is ","; the commas between the values are passed over whatever they are, and
// the token after the last value read stays current.
CScriptHost::PicturePlacement ReadLegacyPlacement(CScriptThread& thread, bool withAngle);
// The optional number some statements take right after the keyword: when the next token is a
// number literal (not an expression) it is read and the token after it becomes current; an
// expression there is read past without effect; either way `fallback` is returned when no
// literal was given.
double ReadLegacyLiteral(CScriptThread& thread, double fallback);
// Waits written in milliseconds run in frames of 15 ms, truncated (1000 ms: 66 frames).
int32_t MillisecondsToFrames(double milliseconds);
// Effect files ("efk") are loaded only at the highest effect mode.
bool IsLayerFileEnabled(const std::string& file);
// The position of the first `needle` in `text`; 0 for an empty needle, -1 when absent.
int32_t FindInString(const std::string& text, const char* needle);
