// Inside the kit: who an effect's cut leaves out, moved on from turn to turn.
#pragma once

#include <cstdint>

// The asks of one effect in a turn (an update's instance steps or priced work, a draw's pieces),
// in the order they come. After a turn in which some were refused for want of budget or time,
// the next turn starts from the first one refused: its first pass leaves out the asks before it
// (the first `skip`), and a second pass, where the caller makes one, serves those with what is
// left. So under a cut that lasts, every instance is updated, moved and drawn within a few turns,
// instead of the same first ones taking all of it every time, and once the cut is over the turn
// serves them all again.
struct EffectTurn {
  int32_t skip = 0;
  int32_t asked = 0;
  bool second = false;  // the second pass: the asks before `skip` again
  int32_t refused = -1, refusedSecond = -1;

  // One more ask: true when this pass leaves it out.
  bool Skips() {
    const int32_t ask = asked++;
    return second ? ask >= skip : ask < skip;
  }
  // The last ask was refused.
  void Refuse() {
    int32_t& first = second ? refusedSecond : refused;
    if (first < 0) first = asked - 1;
  }
  // Whether a second pass has anything to serve; it counts the asks from the start again.
  bool StartSecondPass() {
    if (second || skip == 0) return false;
    second = true;
    asked = 0;
    return true;
  }
  // The next turn.
  void Next() {
    skip = refused >= 0 ? refused : refusedSecond >= 0 ? refusedSecond : 0;
    asked = 0;
    second = false;
    refused = refusedSecond = -1;
  }
};
