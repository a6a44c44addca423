// Arbitrary bytes as a motion file; an accepted file must hold a part tree the player can walk,
// and small ones are played: baked and evaluated on the spot, at ticks inside and past the end.
#include "display/motion/motion_file.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "base/log.h"
#include "display/motion/motion_player.h"

namespace {

// Bigger motions are sound too (the reader bounds them) but would slow the fuzzer down.
constexpr uint64_t kPlayedPartFrames = 2048;

void Play(const uint8_t* data, size_t size, bool bake) {
  CSpriteMotion motion;
  if (!motion.Load(bake, false, ParseMotionData(data, size, "fuzz.ssad"))) std::abort();
  std::array<MotionHitRect, kMaxMotionHitRects> rects{};
  for (const int32_t tick : {0, 7, 99, 100}) {
    motion.current = tick;
    if (UpdateMotionFrame(motion, ~0u, rects) > kMaxMotionHitRects) std::abort();
  }
}

}  // namespace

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
  if (static_cast<uint64_t>(count) * (motion->lastFrame + 1u) <= kPlayedPartFrames) {
    Play(data, size, true);
    Play(data, size, false);
  }
  g_pendingLogText.clear();
  return 0;
}
