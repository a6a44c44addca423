// The older scene list: every scene of the replay list in a fixed grid over a fade from black, a
// locked scene shown as the empty thumbnail. A choice starts the scene's replay; cancel leaves
// the screen black for the script to fade in. The script waits while it is open.
#pragma once

#include <cstdint>

#include "base/task.h"

class CThumbnailSelect;

class CSceneReplaySystem : public Task {
 public:
  static constexpr int32_t kKind = 3;
  static constexpr float kPriority = 20000.0f;
  static constexpr float kFadeSpeed = 0.02f;
  enum State : int32_t { kBrowsing = 0, kStarting = 1, kClosing = 3 };

  explicit CSceneReplaySystem(int32_t returnLine);
  ~CSceneReplaySystem() override;
  CSceneReplaySystem(const CSceneReplaySystem&) = delete;
  CSceneReplaySystem& operator=(const CSceneReplaySystem&) = delete;

  int32_t GetSize() override { return sizeof(*this); }
  void Update() override;
  void Draw() override {}

  int32_t frameCount = 0;
  int32_t state = kBrowsing;
  int32_t returnLine = 0;
  int32_t chosen = -1;  // the record chosen
  CThumbnailSelect* grid = nullptr;

 private:
  void StartClosing();
};
