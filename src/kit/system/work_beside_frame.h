// Inside the kit: work that may outlast a frame (a picture's read and decode) run on a worker
// thread, while the frame's thread keeps the window.
#pragma once

#include <cstdint>
#include <functional>

// How often (kit clock) the window is given its last whole picture again while work beside the
// frame runs: well inside the 100 ms a window may go without one, whatever the thread's wake-ups
// cost on a busy machine.
inline constexpr int64_t kBesideFramePresentMilliseconds = 40;

// What a wait beside the frame came to: how long it took (kit clock), the presents made in it and
// the longest time the window went without one (from the wait's start to its end).
struct BesideFrameWait {
  int64_t milliseconds = 0;
  int presents = 0;
  int64_t longestGapMilliseconds = 0;
};

// Runs `work` on the kit's worker and returns once it has ended: true. Meanwhile the calling
// (frame's) thread pumps the window's events into the input without starting a poll, so that every
// press stays for the game's next reading, and gives the window the back buffer's last whole
// picture every kBesideFramePresentMilliseconds (once it has shown one); nothing else of the game
// runs, so its time stands still as in one long frame. Once the window is closed or a stop signal
// comes (every decode is then asked to stop), the call returns false at once and the work ends by
// itself: what it fills must be its own (held by the function), never the caller's. Off the
// window's thread, and when no worker thread can be started, the work runs on the calling thread.
bool RunBesideFrame(std::function<void()> work, BesideFrameWait* wait = nullptr);

// Until no work beside the frame runs or waits: for the kit's end, so that what a work left to end
// by itself reads is not taken from under it.
void WaitForWorkBesideFrame();

// Test hook: called on the frame's thread between the slices of every wait beside the frame (null
// takes it away).
void SetBesideFrameSliceHook(std::function<void()> hook);
