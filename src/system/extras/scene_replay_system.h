// The least the script needs of the older scene replay list until the real one exists: it keeps
// the line a replay returns to, draws nothing and goes once it is closed.
#pragma once

#include <cstdint>

#include "base/task.h"

class CSceneReplaySystem : public Task {
 public:
  explicit CSceneReplaySystem(int32_t returnLine) : returnLine(returnLine) {}
  CSceneReplaySystem(const CSceneReplaySystem&) = delete;
  CSceneReplaySystem& operator=(const CSceneReplaySystem&) = delete;

  void Update() override {
    if (closing) delete this;
  }
  void Draw() override {}
  void Close() { closing = true; }

  int32_t returnLine = 0;
  bool closing = false;
};
