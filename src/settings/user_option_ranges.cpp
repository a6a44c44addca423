/*
 * Brings the fields of a UserOptions back into their allowed values in place, driven by tables
 * that pair each field with its two inclusive ends. The single public function walks the level,
 * mode and scale tables in that order, then the per-character volume list, which needs its own
 * loop. The `fallback` is consulted only for unknown modes and NaN scales, and is itself checked
 * before use, so a bad fallback cannot bring in a value outside the table.
 */
#include "settings/user_option_ranges.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "base/log.h"

namespace {

template <class T>
struct Range {
  const char* name;
  // Applied as `options.*range.member`, so one row can reach the same field in both `options` and
  // `fallback`.
  T UserOptions::*member;
  T lowest;
  T highest;
};
using IntRange = Range<int32_t>;

// Ordered values: beyond an end, the end.
constexpr IntRange kLevels[] = {
    {"effectMode", &UserOptions::effectMode, 0, 3},
    {"windowAlpha", &UserOptions::windowAlpha, 0, 100},
    {"masterVolume", &UserOptions::masterVolume, 0, 100},
    {"soundEffectVolume", &UserOptions::soundEffectVolume, 0, 100},
    {"systemSoundVolume", &UserOptions::systemSoundVolume, 0, 100},
    {"eroSoundEffectVolume", &UserOptions::eroSoundEffectVolume, 0, 100},
    {"bgmVolume", &UserOptions::bgmVolume, 0, 100},
    {"voiceVolume", &UserOptions::voiceVolume, 0, 100},
    {"backgroundVoiceVolume", &UserOptions::backgroundVoiceVolume, 0, 100},
    {"normalAutoVoiceVolume", &UserOptions::normalAutoVoiceVolume, 0, 100},
    {"playerAutoVoiceVolume", &UserOptions::playerAutoVoiceVolume, 0, 100},
    {"extraScenePage", &UserOptions::extraScenePage, 0, kLastExtrasPage},
    {"extraGalleryPage", &UserOptions::extraGalleryPage, 0, kLastExtrasPage},
    {"messageSpeed", &UserOptions::messageSpeed, 0, 100},
    {"automodeSpeed", &UserOptions::automodeSpeed, 0, 100},
    {"skipSpeed", &UserOptions::skipSpeed, 0, 100},
    {"bookmarkNo", &UserOptions::bookmarkNo, 0, kLastSaveSlotNumber},
    {"lastSaveNo", &UserOptions::lastSaveNo, 0, kLastSaveSlotNumber},
};

// Modes: a number between two modes is no nearer to either, so an unknown one falls back.
constexpr IntRange kModes[] = {
    {"languageMode", &UserOptions::languageMode, 0, 3},
    {"windowMode", &UserOptions::windowMode, 0, 2},
};

constexpr Range<float> kScales[] = {
    {"mainFontSize", &UserOptions::mainFontSize, kSmallestTextScale, kLargestTextScale},
    {"backlogFontSize", &UserOptions::backlogFontSize, kSmallestTextScale, kLargestTextScale},
};

// Ten significant digits write every 32-bit whole number as it is.
void LogHeld(const std::string& what, const char* name, double value, double lowest, double highest,
             double taken) {
  // 2147483647 prints in full here, where plain %g would shorten it to 2.14748e+09. The ends need
  // no more than %g, as the largest in the tables is 999.
  LogWarning("%s: \"%s\" %.10g is outside %g..%g; %.10g is taken", what.c_str(), name, value,
             lowest, highest, taken);
}

}  // namespace

int HoldUserOptionsInRange(UserOptions& options, const UserOptions& fallback,
                           const std::string& what) {
  int held = 0;
  // A masterVolume of 130 becomes 100 and one of -5 becomes 0; a value already in range is neither
  // logged nor counted.
  for (const IntRange& range : kLevels) {
    int32_t& value = options.*range.member;
    const int32_t taken = std::clamp(value, range.lowest, range.highest);
    if (taken == value) continue;
    LogHeld(what, range.name, value, range.lowest, range.highest, taken);
    value = taken;
    ++held;
  }
  for (const IntRange& range : kModes) {
    int32_t& value = options.*range.member;
    if (value >= range.lowest && value <= range.highest) continue;
    // With languageMode at 7, a fallback of 2 gives 2, while a fallback of 9 is first clamped to
    // 3.
    const int32_t taken = std::clamp(fallback.*range.member, range.lowest, range.highest);
    LogHeld(what, range.name, value, range.lowest, range.highest, taken);
    value = taken;
    ++held;
  }
  for (const Range<float>& range : kScales) {
    float& value = options.*range.member;
    // NaN fails both comparisons, so it does not leave the loop here and goes on to be replaced.
    if (value >= range.lowest && value <= range.highest) continue;
    float taken = std::isnan(value) ? fallback.*range.member : value;
    // std::clamp would hand a NaN straight back, hence the test before it. 3.5 gives 2.0, a NaN
    // with fallback 1.25 gives 1.25, and NaN in both gives 1.0.
    taken = std::isnan(taken) ? 1.0f : std::clamp(taken, range.lowest, range.highest);
    LogHeld(what, range.name, value, range.lowest, range.highest, taken);
    value = taken;
    ++held;
  }
  // One line for the whole list, however many of its entries are held.
  size_t listHeld = 0;
  for (int32_t& volume : options.characterVoiceVolume) {
    const int32_t taken = std::clamp(volume, 0, 100);
    if (taken != volume) ++listHeld;
    volume = taken;
  }
  if (listHeld > 0) {
    LogWarning(
        "%s: \"characterVoiceVolume\" %zu entries are outside 0..100; the nearest end is "
        "taken",
        what.c_str(), listHeld);
    // The list counts as one option: entries 120, -1 and 50 give a listHeld of 2 but raise `held`
    // by 1.
    ++held;
  }
  return held;
}
