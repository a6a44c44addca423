/*
 * Settles the places of a choice's buttons and writes most of them straight into the save record's
 * table. Arranging runs in two passes: bars and images that share a place are moved apart, then
 * arc entries get their x and y overwritten from the screen size. The text bars' common row is
 * worked out from the kind counts and returned to the caller, not stored.
 */
#include "adv/choices/choice_layout.h"

#include <algorithm>

#include "base/sine_table.h"

namespace {

// Degrees to radians and the screen's arc as the arc buttons have always been placed: with 3.14
// for pi, so the fan is a touch wider than the angles say.
constexpr float kRadiansPerDegree = 0.017444445f;
constexpr int32_t kArcButtonHalfWidth = 112;
constexpr int32_t kArcButtonHalfHeight = 91;
constexpr int32_t kArcDrop = 32;
constexpr int32_t kImageSpread = 88;

bool SamePlace(const ScriptButtonEntry& a, const ScriptButtonEntry& b) {
  return a.x == b.x && a.y == b.y;
}

// Comparisons use places already moved. Three bars on one spot with a step of (0, 50) end at 0, 50
// and 100, since the second pushes the third on again. Three images at x 400 end at 312, 488 and
// 400: the first has left the spot before the third is compared.
void SpreadSharedPlaces(GameSaveRecord& record, const ChoiceLayout& layout) {
  for (int32_t e = 0; e < kScriptButtonEntries; ++e) {
    ScriptButtonEntry& entry = record.scriptButtons[e];
    if (entry.kind != kChoiceTextBar && entry.kind != kChoiceImage) continue;
    for (int32_t o = 0; o < kScriptButtonEntries; ++o) {
      ScriptButtonEntry& other = record.scriptButtons[o];
      if (o == e || !SamePlace(entry, other)) continue;
      if (other.kind == kChoiceTextBar) {
        other.x = ClampedPlace(int64_t{other.x} + layout.stepX);
        other.y = ClampedPlace(int64_t{other.y} + layout.stepY);
      } else if (other.kind == kChoiceImage) {
        entry.x = ClampedPlace(int64_t{entry.x} - kImageSpread);
        other.x = ClampedPlace(int64_t{other.x} + kImageSpread);
      }
    }
  }
}

void PlaceArcButtons(GameSaveRecord& record, int32_t arcs, int32_t screenWidth,
                     int32_t screenHeight) {
  int32_t j = 0;
  for (ScriptButtonEntry& entry : record.scriptButtons) {
    if (entry.kind != kChoiceArc) continue;
    // The division is in whole degrees: three arcs give 135, 270 and 405, but five step by 67 and
    // end at 403. A lone arc takes 0, which also avoids dividing by zero.
    const int32_t degrees = arcs <= 1 ? 0 : 270 / (arcs - 1) * j + 135;
    ++j;
    const float radians = static_cast<float>(degrees) * kRadiansPerDegree;
    const float cosine = CosineLookup(radians);
    const float sine = SineLookup(radians);
    entry.x = static_cast<int32_t>(static_cast<float>(screenWidth) / 3.3f * cosine +
                                   static_cast<float>(screenWidth / 2 - kArcButtonHalfWidth));
    entry.y = static_cast<int32_t>(
        static_cast<float>(screenHeight) / 3.0f * sine +
        static_cast<float>(screenHeight / 2 - kArcButtonHalfHeight + kArcDrop));
  }
}

}  // namespace

ChoiceCounts CountChoiceKinds(const GameSaveRecord& record) {
  ChoiceCounts counts;
  for (const ScriptButtonEntry& entry : record.scriptButtons) {
    if (entry.kind == kChoiceTextBar) ++counts.bars;
    if (entry.kind == kChoiceTextBar || entry.kind == kChoiceImage || entry.kind == kChoiceArc) {
      ++counts.choices;
    }
    if (entry.kind == kChoiceArc) ++counts.arcs;
  }
  return counts;
}

void ArrangeChoiceEntries(GameSaveRecord& record, const ChoiceLayout& layout, int32_t screenWidth,
                          int32_t screenHeight) {
  SpreadSharedPlaces(record, layout);
  PlaceArcButtons(record, CountChoiceKinds(record).arcs, screenWidth, screenHeight);
}

ChoiceRow ChoiceBarRow(const ChoiceCounts& counts, int32_t stepY, int32_t barHeight) {
  ChoiceRow row;
  if (counts.bars == 0 || counts.bars != counts.choices) return row;
  row.step = ClampedPlace(std::max<int64_t>(stepY, int64_t{barHeight} + 4));
  // With three bars, step y 30 and bar height 40, the step is 44 and the first bar sits at -66.
  row.firstY = ClampedPlace(-(int64_t{row.step} * counts.bars) / 2);
  return row;
}
