// The least the script needs of the scene replay list until the real one exists: a screen that
// keeps the line it was opened with, draws nothing and goes once it is closed.
#pragma once

#include <cstdint>

#include "base/task.h"

class CSceneReplaySystem : public Task {
 public:
  explicit CSceneReplaySystem(int32_t line) : line(line) {}
  CSceneReplaySystem(const CSceneReplaySystem&) = delete;
  CSceneReplaySystem& operator=(const CSceneReplaySystem&) = delete;

  void Update() override {
    if (closing) delete this;
  }
  void Draw() override {}
  void Close() { closing = true; }

  int32_t line;
  bool closing = false;
};
