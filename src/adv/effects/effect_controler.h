// The adventure host's effect controller: a task the host makes once, with fifty cleared slots
// and a frame counter; nothing reads either yet.
#pragma once

#include <array>
#include <cstdint>

#include "base/task.h"

class CAdvEffectControler : public Task {
 public:
  CAdvEffectControler();

  void Update() override { ++frameCount; }
  void Draw() override {}

  std::array<std::array<uint8_t, 64>, 50> slots{};
  int32_t frameCount = 0;
};
