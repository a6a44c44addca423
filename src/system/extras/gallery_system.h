// The older gallery over a fade from black: the entries in a fixed grid and, for a click, a
// slide show of the entry's pictures. Cancel fades to black and the gallery goes; the script
// waits while it is open.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "base/task.h"

class CSprite;
class CThumbnailSelect;

class CGallerySystemSub : public Task {
 public:
  static constexpr int32_t kKind = 44;
  static constexpr float kPriority = 40000.0f;
  static constexpr int32_t kMaxImages = 64;

  CGallerySystemSub();
  ~CGallerySystemSub() override;
  CGallerySystemSub(const CGallerySystemSub&) = delete;
  CGallerySystemSub& operator=(const CGallerySystemSub&) = delete;

  int32_t GetSize() override { return sizeof(*this); }
  void Update() override;
  void Draw() override;

  // Appends a picture (at most kMaxImages); the first is shown at once.
  void AddImage(const std::string& name);

  std::array<std::string, kMaxImages> imageNames;
  int32_t imageCount = 0;
  int32_t index = 0;
  int32_t prevIndex = 0;
  int32_t frameCount = 0;
  CSprite* current = nullptr;
  CSprite* previous = nullptr;
  float currentAlpha = 0.0f;
  float previousAlpha = 0.0f;

 private:
  void Show(int32_t picture);
};

class CGallerySystem : public Task {
 public:
  static constexpr int32_t kKind = 3;
  static constexpr float kPriority = 20000.0f;
  static constexpr float kFadeSpeed = 0.02f;
  enum Mode : int32_t { kBrowsing = 0, kOpening = 1, kViewOpen = 2, kClosing = 3 };

  CGallerySystem();
  ~CGallerySystem() override;
  CGallerySystem(const CGallerySystem&) = delete;
  CGallerySystem& operator=(const CGallerySystem&) = delete;

  int32_t GetSize() override { return sizeof(*this); }
  void Update() override;
  void Draw() override {}

  int32_t frameCount = 0;
  int32_t mode = kBrowsing;
  CThumbnailSelect* grid = nullptr;
};
