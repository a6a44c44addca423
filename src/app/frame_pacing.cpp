#include "app/frame_pacing.h"

#include "kit/system.h"

namespace {

// A stall this long (a dragged window, a debugger) restarts the schedule rather than racing
// through the missed frames.
constexpr uint32_t kRestartLatenessMs = 250;

}  // namespace

void FrameRate::Start(uint32_t framesPerSecond) {
  fps = framesPerSecond;
  dueTime = GetNowCount();
  carry = 0;
  late = 0;
  if (fps != 0) frameTime = 65536000u / fps;
}

void FrameRate::Wait() {
  const int32_t now = GetNowCount();
  if (fps == 0) return;
  // Frames are paced in 16.16 fixed point so the millisecond lengths average exactly 1000 / fps.
  carry = (carry & 0xFFFFu) + frameTime;
  const uint32_t whole = carry >> 16;
  const uint32_t elapsed = static_cast<uint32_t>(now) - static_cast<uint32_t>(dueTime);
  if (elapsed < whole) {
    late = 0;
    Sleep(static_cast<int>(whole - elapsed));
    dueTime = static_cast<int32_t>(static_cast<uint32_t>(dueTime) + whole);
    return;
  }
  uint32_t lateness = elapsed - whole;
  if (lateness >= kRestartLatenessMs) lateness = 0;
  late = lateness >= 3 * whole ? 1 : 0;
  dueTime = static_cast<int32_t>(static_cast<uint32_t>(now) - lateness);
}

bool IsDrawSkipped(const DrawSkipState& state) {
  if (state.forcedDraw) return false;
  if (state.fastForward && state.drawSkipCount < state.skipSpeed / 15 && !state.drawRequested) {
    return true;
  }
  if (state.battleFastMode && state.drawSkipCount < 3) return true;
  return state.endRequested;
}
