// The least the script needs of the CG gallery screen until the real one exists: a screen that
// draws nothing and has no large view open. The host that opened it deletes it when it closes.
#pragma once

#include "base/task.h"

class CGallerySystem2 : public Task {
 public:
  CGallerySystem2() = default;
  CGallerySystem2(const CGallerySystem2&) = delete;
  CGallerySystem2& operator=(const CGallerySystem2&) = delete;

  void Update() override {}
  void Draw() override {}
};
