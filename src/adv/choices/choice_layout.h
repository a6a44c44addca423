// Where the buttons of a choice go: entries sharing a place are spread in the table, arc
// buttons fan out around the screen's centre, and text bars stack in a row centred on base y.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

#include "adv/tables/table_records.h"
#include "settings/save/game_save_record.h"

// The kinds of choice entries that make buttons.
enum ChoiceKind : int32_t {
  kChoiceTextBar = 1,
  kChoiceImage = 2,
  kChoiceDividedImage = 3,
  kChoiceMissionCard = 4,
  kChoiceArc = 5,
};
// The state of an entry shown but not clickable.
inline constexpr int32_t kChoiceStateShownOnly = 7;

// A sum of places held within the int32 range: tables and layouts come from files and saves.
inline int32_t ClampedPlace(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

struct ChoiceCounts {
  int32_t bars = 0;     // text bars
  int32_t choices = 0;  // text bars, images and arc buttons
  int32_t arcs = 0;
};
ChoiceCounts CountChoiceKinds(const GameSaveRecord& record);

// Entry by entry in table order, every bar or image E spreads those at E's place: another bar
// steps on by (step x, step y); another image takes E 88 to the left and itself 88 to the right.
// Each move is written into the table before the next comparison. Arc buttons get their places
// on the arc (x, y of the button's top-left) in a screen of the given size.
void ArrangeChoiceEntries(GameSaveRecord& record, const ChoiceLayout& layout, int32_t screenWidth,
                          int32_t screenHeight);

// The text bars' row: when every choice is a bar, the step is the larger of step y and the bar
// height + 4 and the first bar sits half the row above base y; otherwise bars do not step and
// sit at base y.
struct ChoiceRow {
  int32_t step = 0;
  int32_t firstY = 0;
};
ChoiceRow ChoiceBarRow(const ChoiceCounts& counts, int32_t stepY, int32_t barHeight);
