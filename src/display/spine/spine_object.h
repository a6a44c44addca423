// One skeleton on the screen: its atlas (pages as surfaces), skeleton data, pose and animation
// state; animations set and queued with fixed cross-fades, advanced per sprite update and drawn
// as textured triangles batched per atlas page.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kit/draw.h"
#include "kit/spine.h"

class CSpine {
 public:
  CSpine() = default;
  virtual ~CSpine();
  CSpine(const CSpine&) = delete;
  CSpine& operator=(const CSpine&) = delete;

  // Loads the atlas `name` and the skeleton of the same name with ".json" for ".atlas" (any
  // case); false, logged, on failure. A "normal" skin is worn when there is one.
  bool Load(const std::string& name, float scale);
  // Reads the skeleton data; false, logged, on failure.
  bool ReadSkeleton(const std::string& path, float scale);
  // Places the root from x, y, scales and rotation, then advances delta x step x time scale
  // seconds and poses the skeleton.
  void Update(float delta);
  // alpha 0..1; every batch is drawn with the engine blend kind.
  void Draw(float alpha, int32_t blendKind);
  // Replaces what plays on the track, unless `animation` is already the current one. An
  // animation the skeleton lacks is logged and changes nothing (nor does it in the queue).
  void SetAnimation(const std::string& animation, int32_t track, bool loop);
  // Queues `animation` on the track after `delay` seconds (0 or less: when the last one ends).
  void QueueAnimation(const std::string& animation, bool once, int32_t track, float delay);
  // False, nothing changed, for a skin the skeleton lacks.
  bool SetSkin(const std::string& skin);
  // The skeleton data has an animation of that name (nothing is logged).
  bool HasAnimation(const std::string& animation) const;
  void Release();

  float timeScale = 1.0f;
  int32_t x = 500;
  int32_t y = 500;
  float scaleX = 1.0f;
  float scaleY = 1.0f;
  float rotation = 0.0f;  // degrees
  std::string currentName;
  std::string previousName;
  std::string beforePreviousName;
  float step = 0.01f;  // seconds of animation per update of 1.0
  std::string skinName;

  std::unique_ptr<SpineAtlas> atlas;
  std::unique_ptr<SpineSkeletonData> skeletonData;
  std::unique_ptr<SpineSkeleton> skeleton;
  std::unique_ptr<SpineAnimationStateData> stateData;
  std::unique_ptr<SpineAnimationState> state;
  std::unique_ptr<SpineSkeletonBounds> bounds;  // the bounding boxes as last posed
  int rootBone = -1;

 private:
  // The animation of that name; null, logged, when the skeleton has none.
  const SpineAnimation* FindAnimation(const std::string& animation) const;
  void ShiftNames(const std::string& animation);
  void SetMixes();
  void Flush(int32_t blendKind, int32_t alpha);
  void DrawSlot(const SpineSlot& slot, int32_t blendKind, int32_t alpha255);

  std::string fileName_;               // the atlas, for error lines
  std::vector<VERTEX2D> vertices_;    // bones x 800
  std::vector<float> worldVertices_;  // 4000
  size_t used_ = 0;
  void* batchTexture_ = nullptr;
  int32_t batchSlotBlend_ = 0;
  SpineClipper clipper_;
  std::vector<float> clippedPositions_;
  std::vector<float> clippedUVs_;
};
