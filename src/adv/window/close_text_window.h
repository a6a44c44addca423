// The window that hides the message until the next press, so the player can look at the
// picture. It draws nothing; while it lives the story holds.
#pragma once

#include <cstdint>

#include "base/task.h"

class CAdvScript;

class CCloseTextWindow : public Task {
 public:
  // Shares its kind with the particles: only the host's reset and the start-up clear delete it.
  static constexpr int32_t kKind = 54;
  static constexpr float kPriority = 15000.0f;

  // Holds the story, slides the message window away and plays the cancel sound.
  explicit CCloseTextWindow(CAdvScript& host);

  void Update() override;
  void Draw() override {}

  int32_t counter = 0;

 private:
  CAdvScript& host_;
};
