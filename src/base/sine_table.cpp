/*
 * Turns radians into a 24-bit phase and reads the sine from a table by linear interpolation. The
 * first look-up builds the table, and cosine is the same look-up a quarter turn ahead.
 */
#include "base/sine_table.h"

#include <cmath>

SineTable g_sineTable;

namespace {

// A turn as the float nearest 2 pi, so the table matches values computed elsewhere with it.
constexpr double kTurn = static_cast<double>(6.2831854820251465f);
constexpr int32_t kPhaseMask = 0xFFFFFF;  // one turn is 2^24 phase units
constexpr int32_t kQuarterTurn = 0x400000;

int32_t PhaseOf(float radians) {
  const double turns = static_cast<double>(radians) / kTurn;
  if (!std::isfinite(turns)) return 0;
  const double fraction = turns - std::trunc(turns);
  // The mask wraps negative angles: a fraction of -0.25 gives -0x400000, which becomes 0xC00000,
  // three quarters of a turn.
  return static_cast<int32_t>(fraction * 16777216.0) & kPhaseMask;
}

float LookUp(int32_t phase) {
  if (!g_sineTable.built) BuildSineTable();
  // The upper 8 phase bits pick the entry, the lower 16 the distance into its step.
  const SineTableEntry& entry = g_sineTable.entries[(phase & kPhaseMask) >> 16];
  return entry.value + static_cast<float>(phase & 0xFFFF) * entry.slope;
}

}  // namespace

void BuildSineTable() {
  double values[256];
  for (int i = 0; i < 256; ++i) values[i] = std::sin(i * kTurn / 256.0);
  for (int i = 0; i < 256; ++i) {
    g_sineTable.entries[i].value = static_cast<float>(values[i]);
    g_sineTable.entries[i].slope =
        static_cast<float>((values[(i + 1) % 256] - values[i]) / 65536.0);
  }
  g_sineTable.built = true;
}

float SineLookup(float radians) {
  return LookUp(PhaseOf(radians));
}

float CosineLookup(float radians) {
  return LookUp(PhaseOf(radians) + kQuarterTurn);
}
