// Frame pacing: holds the frame rate with millisecond sleeps and decides which draws to skip.
#pragma once

#include <cstdint>

struct FrameRate {
  // Restarts the schedule at the kit clock's now; fps 0 switches pacing off.
  void Start(uint32_t framesPerSecond);
  // Sleeps until the next frame is due. Sets the late flag when the frame is three frame times
  // late or more; a frame 250 ms late or more restarts the schedule instead.
  void Wait();

  uint32_t fps = 0;
  uint32_t frameTime = 0;  // milliseconds per frame, 16.16 fixed point
  int32_t dueTime = 0;
  uint32_t carry = 0;
  uint8_t late = 0;
};

// What the draw decision of a frame looks at.
struct DrawSkipState {
  bool fastForward = false;    // the script host skips messages
  int32_t skipSpeed = 50;      // user option
  bool drawRequested = false;  // a script statement asked for this frame
  bool battleFastMode = false;
  bool endRequested = false;  // the script host was asked to end
  bool forcedDraw = false;    // the script host insists on drawing
  int32_t drawSkipCount = 0;
};

// True when the frame leaves its draw out without waiting: fast-forward draws every
// (skipSpeed / 15 + 1)-th frame, battle-fast mode every fourth.
bool IsDrawSkipped(const DrawSkipState& state);
