// The least the script needs of the medal list until the real one exists: a screen that draws
// nothing and is deleted by the host that opened it.
#pragma once

#include "base/task.h"

class CMedalSystem : public Task {
 public:
  CMedalSystem() = default;
  CMedalSystem(const CMedalSystem&) = delete;
  CMedalSystem& operator=(const CMedalSystem&) = delete;

  void Update() override {}
  void Draw() override {}
};
