// Arbitrary bytes as the water gun's reaction table: it is parsed, stays within its sixteen rows
// of the allowed shape, and every label it gives for a few names and heats is well formed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/log.h"
#include "widgets/watergun/water_gun_reactions.h"

namespace {

bool WellFormed(const std::string& label) {
  if (label.empty()) return true;
  if (label.rfind("WATERGUN_", 0) != 0) return false;
  const size_t code = label.size() - 9 - 2;
  return code >= 2 && code <= 3;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  WaterGunReactionTable table;
  table.Parse(reinterpret_cast<const char*>(data), size, "fuzz");
  if (table.rows.size() > WaterGunReactionTable::kMaxRows) std::abort();
  for (const WaterGunReactionTable::Row& row : table.rows) {
    if (row.fragment.size() < WaterGunReactionTable::kMinFragment ||
        row.fragment.size() > WaterGunReactionTable::kMaxFragment) {
      std::abort();
    }
    for (const int32_t heat : {100, 101, 1000, 1001}) {
      if (!WellFormed(table.LabelFor("chara\\" + row.fragment + ".png", heat))) std::abort();
    }
  }
  if (!table.LabelFor("chara\\mio_a.png", 102).empty()) std::abort();
  g_pendingLogText.clear();
  return 0;
}
