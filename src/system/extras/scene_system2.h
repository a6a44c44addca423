// The least the script needs of the scene list until the real one exists: it keeps the script
// line it was opened with, draws nothing and goes once it is closed.
#pragma once

#include <cstdint>

#include "base/task.h"

class CSceneSystem2 : public Task {
 public:
  explicit CSceneSystem2(int32_t labelLine) : labelLine(labelLine) {}
  CSceneSystem2(const CSceneSystem2&) = delete;
  CSceneSystem2& operator=(const CSceneSystem2&) = delete;

  // Once closed it deletes itself in its next update.
  void Update() override {
    if (closing) delete this;
  }
  void Draw() override {}
  void Close() { closing = true; }

  int32_t labelLine;
  bool closing = false;
};
