// The least the script needs of the medal list until the real one exists: a screen that draws
// nothing and goes once it is closed.
#pragma once

#include "base/task.h"

class CMedalSystem : public Task {
 public:
  CMedalSystem() = default;
  CMedalSystem(const CMedalSystem&) = delete;
  CMedalSystem& operator=(const CMedalSystem&) = delete;

  void Update() override {
    if (closing) delete this;
  }
  void Draw() override {}
  void Close() { closing = true; }

  bool closing = false;
};
