// The scene list laid out by the scene file: scenes seen as thumbnails (with the pictures of their
// seen child scenes over them), locked ones as a placeholder. A choice starts the scene's replay
// and closes the list; the script closes it otherwise. Its page outlives it in the options.
#pragma once

#include <cstdint>

#include "base/task.h"
#include "system/extras/extras_grid.h"

class CThumbnailSelect;
struct SceneLayout;

class CSceneSystem2 : public Task {
 public:
  static constexpr int32_t kKind = 3;
  static constexpr float kPriority = 20000.0f;
  static constexpr int32_t kTransitionFrames = 60;
  enum State : int32_t { kBrowsing = 0, kStarting = 1 };

  // Reads the scene file named in the settings; `returnLine` is where a replay comes back to.
  explicit CSceneSystem2(int32_t returnLine);
  // The same over a layout already read (null: the file could not be read; the list is empty).
  CSceneSystem2(int32_t returnLine, const SceneLayout* layout);
  ~CSceneSystem2() override;
  CSceneSystem2(const CSceneSystem2&) = delete;
  CSceneSystem2& operator=(const CSceneSystem2&) = delete;

  int32_t GetSize() override { return sizeof(*this); }
  void Update() override;
  void Draw() override {}

  // The close sound, the page kept in the options, a transition, and the list is deleted.
  void Close();

  int32_t frameCount = 0;
  int32_t state = kBrowsing;
  int32_t returnLine = 0;
  int32_t chosen = -1;  // the record chosen
  CThumbnailSelect* grid = nullptr;
  GallerySounds sounds;

 private:
  void Build(const SceneLayout* layout);
};
