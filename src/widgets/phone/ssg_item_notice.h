// What both item-get views share: a picture with the item's name on it that slides in from the
// right edge, stays a while, slides out and deletes itself.
#pragma once

#include <cstdint>
#include <string>

#include "base/task.h"
#include "display/surface.h"
#include "display/text/text.h"

class CSsgItemNotice : public Task {
 public:
  static constexpr int32_t kKind = 66;
  static constexpr float kPriority = 4500.0f;
  static constexpr int32_t kSlideFrames = 30;
  static constexpr float kStartX = 1280.0f;
  enum State : int32_t { kSlidingIn = 0, kStaying = 1, kSlidingOut = 2 };

  struct Look {
    const char* image;
    float y;
    int32_t textX, textY, textSize;
    uint32_t colour;
    // How far it comes in from the right edge, how long it stays and how far it then moves
    // (negative: on to the left).
    int32_t inDistance;
    int32_t stayFrames;
    int32_t outDistance;
  };

  CSsgItemNotice(const std::string& item, const Look& look);
  CSsgItemNotice(const CSsgItemNotice&) = delete;
  CSsgItemNotice& operator=(const CSsgItemNotice&) = delete;

  void Update() override;
  void Draw() override;

  float x = kStartX;
  float y;
  int32_t counter = 0;
  int32_t state = kSlidingIn;
  CSurface image;
  CText text;
  int32_t textX, textY;

 private:
  int32_t inDistance_;
  int32_t stayFrames_;
  int32_t outDistance_;
};
