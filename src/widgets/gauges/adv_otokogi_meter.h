// The least the story needs of the otokogi meter until the real one exists: its states of
// appearing, shown, hiding, showing again and closing, and its level 0..2, kept in the game
// record; it draws nothing. Closed, it deletes itself in its next update.
#pragma once

#include <cstdint>

#include "base/task.h"

class CAdvOtokogiMeter : public Task {
 public:
  // Made appearing.
  CAdvOtokogiMeter();
  CAdvOtokogiMeter(const CAdvOtokogiMeter&) = delete;
  CAdvOtokogiMeter& operator=(const CAdvOtokogiMeter&) = delete;

  void Update() override;
  void Draw() override {}
  // Appearing again, unless shown, appearing, showing again or in state 4.
  void Show();
  // Hiding, unless closing, hiding or in state 0.
  void Hide();
  // The level clamped to 0..2, saved at once; a change starts its animation and a burst.
  void SetLevel(float value);

  // 0, 1 shown, 2 closing, 3 appearing, 5 hiding, 6 showing again.
  int32_t state = 3;
  float level = 0.0f;
  float levelFrom = 0.0f;
  float levelTo = 0.0f;
  int32_t levelTimer = 0;
  int32_t frameCount = 0;
  int32_t motionTimer = 0;
  int32_t stateTimer = 0;
  int32_t bursts = 0;
};
