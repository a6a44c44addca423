// Arbitrary bytes as a motion file; an accepted file must hold a part tree the player can walk.
#include "display/motion/motion_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "base/log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto motion = ParseMotionData(data, size, "fuzz.ssad");
  g_pendingLogText.clear();
  if (!motion) return 0;
  const int count = motion->partCount;
  if (count < 1 || motion->parts.size() != static_cast<size_t>(count) ||
      motion->parts[0].kind != kPartRoot || motion->framesPerSecond < 1 ||
      motion->framesPerSecond > 60 || motion->divisor == 0) {
    std::abort();
  }
  for (int i = 1; i < count; ++i) {
    int steps = 0;
    for (int index = i; motion->parts[index].parentId != -1; ++steps) {
      index = motion->parts[index].parentId + 1;
      if (index < 1 || index >= count || steps > count) std::abort();
    }
    for (const uint8_t child : motion->parts[i].childIds) {
      if (child + 1 >= count) std::abort();
    }
  }
  return 0;
}
