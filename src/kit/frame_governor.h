// The frame's time: how long a frame of the game may take, and the shares of it that the script
// statements and the effects may take on the clock.
//
// Every frame stays under kFramePromise on a quiet machine, and under twice that on one core
// beside a busy process (where work takes two to three times as long). Two kinds of bound keep it
// there:
// - Fixed prices, in nanoseconds of the Release build on the machine measured, bound what effects
//   may spawn, compute and fill (effect_update_budget.h, effect_render.h). They give the same
//   result on every machine and in tests, however busy the machine is.
// - Time shares, read on the clock, cut what the prices allowed when this machine is slower than
//   they say (the fill takes up to twice its price here; a busy process on the same core triples
//   that). They cut effects only past a floor of priced work that no clock cuts: per frame
//   kEffectUpdateFloor of the update and kEffectDrawFloor of the draws, each effect at most half
//   of either. The floors are several times what real effects need (the sample's heaviest moment
//   prices at 2.7 ms of drawing, the effect editor's heaviest file at 1.7, an update of a
//   thousand particles at 0.2), so an ordinary effect plays and draws the same on a busy machine
//   as on a quiet one, and only hostile files are cut by the clock. What the floors cost, twice
//   their price and three times that beside a busy process, stays under the promise.
// The statements' share is fixed. The effects' shares follow the frames' work (from the start of
// a frame's work to the end of its present, the pacing's sleep left out: a game paced at 15 or 25
// frames a second sleeps most of each frame, which costs nothing): after a frame whose work took
// longer than kFrameAim they shrink in proportion, down to a sixteenth; after one shorter than
// three quarters of it they grow back by a quarter. So whatever else a frame holds (statements,
// pictures, the fill run at the present), the effects leave the promise its headroom, and a frame
// that suddenly asks for more than the last ones stays under the promise with the shares at their
// full size.
#pragma once

#include <cstdint>

// Nanoseconds.
inline constexpr int64_t kFramePromise = 100'000'000;
inline constexpr int64_t kFrameAim = kFramePromise / 2;

// Priced work, in nanoseconds of the Release build, that no clock cuts in a frame.
inline constexpr int64_t kEffectUpdateFloor = 4'000'000;
inline constexpr int64_t kEffectDrawFloor = 16'000'000;

// Time of the kit clock, in nanoseconds, each kind of work may take in a frame.
struct FrameShares {
  int64_t statements = 30'000'000;
  int64_t effectUpdate = 10'000'000;  // its spawns the first half of it
  int64_t effectDraws = 25'000'000;   // all the effects drawn between two updates together
};

class FrameGovernor {
 public:
  explicit FrameGovernor(const FrameShares& full = {}) : full_(full) {}

  // A frame's work, its pacing's sleep left out, took `nanoseconds`.
  void NoteFrame(int64_t nanoseconds);
  // The shares of the frame under way.
  FrameShares Shares() const;

 private:
  static constexpr int64_t kWhole = 256, kLeast = kWhole / 16;
  FrameShares full_;
  int64_t scale_ = kWhole;  // of the effects' full shares, in 1/256
};

// The program's governor: the frame loop feeds it, the script host and the effect runtime read it.
FrameGovernor& KitFrameGovernor();
