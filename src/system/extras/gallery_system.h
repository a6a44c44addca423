// The least the script needs of the older CG gallery screen until the real one exists: a screen
// that draws nothing and goes once it is closed.
#pragma once

#include "base/task.h"

class CGallerySystem : public Task {
 public:
  CGallerySystem() = default;
  CGallerySystem(const CGallerySystem&) = delete;
  CGallerySystem& operator=(const CGallerySystem&) = delete;

  // Once closed it deletes itself in its next update.
  void Update() override {
    if (closing) delete this;
  }
  void Draw() override {}
  void Close() { closing = true; }

  bool closing = false;
};
