#include "kit/frame_governor.h"

#include <algorithm>

// A frame that suddenly asks for all of them still leaves a third of the promise to the rest.
static_assert(FrameShares{}.statements + FrameShares{}.effectUpdate + FrameShares{}.effectDraws <=
              kFramePromise * 2 / 3);

void FrameGovernor::NoteFrame(int64_t nanoseconds) {
  if (nanoseconds > kFrameAim) {
    scale_ = std::max(kLeast, scale_ * kFrameAim / nanoseconds);
  } else if (nanoseconds < kFrameAim / 4 * 3) {
    scale_ = std::min(kWhole, scale_ + std::max<int64_t>(1, scale_ / 4));
  }
}

FrameShares FrameGovernor::Shares() const {
  FrameShares shares = full_;
  shares.effectUpdate = full_.effectUpdate * scale_ / kWhole;
  shares.effectDraws = full_.effectDraws * scale_ / kWhole;
  return shares;
}

FrameGovernor& KitFrameGovernor() {
  static FrameGovernor governor;
  return governor;
}
