// The least the story needs of the vibe button until the real one exists: its state machine of
// appearing, enabled, disabled and the three levels, the motion it would play, the bursts it
// would make and the two jump labels it keeps in the game record; it draws nothing and takes no
// clicks. Closed, it deletes itself in its next update.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "base/task.h"

class CAdvVibeButton : public Task {
 public:
  // Made from the system table's pictures and place, then opened.
  CAdvVibeButton(const std::string& baseImage, const std::string& effectImage, int32_t x,
                 int32_t y);
  CAdvVibeButton(const CAdvVibeButton&) = delete;
  CAdvVibeButton& operator=(const CAdvVibeButton&) = delete;

  void Update() override;
  void Draw() override {}
  // Appearing, unless it is idle, opening or appearing already.
  void Open();
  // Disappearing (unless it is already), and both labels emptied.
  void Close();
  void Enable();
  // Disabled (unless it is, or idle), and both labels emptied.
  void Disable();
  void TurnOn();
  void TurnOff();
  void SetLow();
  void SetMid();
  void SetHigh();
  void PlayMotion(int32_t motion);
  // Label n (0 or 1; another n stores nothing) becomes a GOTO or GOSUB target, for both labels.
  void SetGotoLabel(int32_t n, const std::string& label);
  void SetGosubLabel(int32_t n, const std::string& label);
  // After a load, on a button just made and opened: the saved level (2 enabled, 3 disabled,
  // 4 low, 5 middle, 6 high; 1 stays as opened; another is logged and left as opened), then the
  // saved labels, the picked one and the GOTO or GOSUB switch.
  void Restore();

  std::string baseImage;
  std::string effectImage;
  int32_t x = 0;
  int32_t y = 0;
  // -1 before the first Open; 0 idle, 2 appearing, 3 disappearing, 4 enabled, 5 pointed,
  // 6 disabled, 9 high, 10 middle, 11 low.
  int32_t state = -1;
  int32_t motion = 0;
  int32_t motionTimer = 0;
  int32_t stateTimer = 0;
  int32_t frameCount = 0;
  int32_t bursts = 0;
  bool clickable = false;
  // Both labels set: the two small buttons that pick one are up.
  bool choiceButtons = false;
  std::array<std::string, 2> labels;
  int32_t selectedLabel = 0;
  uint8_t gosub = 0;

 private:
  void SetLabel(int32_t n, const std::string& label, uint8_t asGosub);
  void SetLevel(int32_t newState, const std::array<int32_t, 4>& motions);
  void StoreLabels() const;
};
