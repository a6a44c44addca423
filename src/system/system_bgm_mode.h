// The least the script needs of the music player screen until the real one exists: a screen of
// its kind that closes on its first update.
#pragma once

#include <cstdint>

#include "base/task.h"

class CSystemBGMMode : public Task {
 public:
  static constexpr int32_t kKind = 67;
  CSystemBGMMode() { kind = kKind; }
  void Update() override { delete this; }
  void Draw() override {}
};
